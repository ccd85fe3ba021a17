// The program's own texts are written in UTF-8 source but used as GBK; each
// literal is converted once, on first use.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/codepage.hpp"
#include "runtime/text.hpp"

namespace app {

class AnsiLiteral {
public:
    explicit constexpr AnsiLiteral(std::string_view utf8) : utf8_(utf8) {}

    const rt::Text& text() const {
        if (!text_) text_ = rt::Ansi(utf8_);
        return *text_;
    }
    operator const rt::Text&() const { return text(); }

private:
    std::string_view utf8_;
    mutable std::optional<rt::Text> text_;
};

}  // namespace app
