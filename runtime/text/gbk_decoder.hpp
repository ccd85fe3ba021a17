// Code page 936 decoded without a converter call per text: a content file of
// tens of megabytes is counted and decoded at memory speed.
//
// Its shape makes this possible: a byte 81-FE followed by a byte 40-7E or
// 80-FE is a pair, and every pair is a character of one UTF-16 unit; every
// other byte is one unit alone (a lead byte with no trail after it becoming
// U+FFFD), and what follows it is decoded afresh. The units themselves come
// from the converter, asked once for every pair and every byte.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace rt {

class GbkDecoder {
public:
    // A whole conversion by the converter: the units written into out, or
    // nothing when it fails or needs more than room.
    using Converter = std::function<std::optional<std::size_t>(std::string_view, char16_t*, std::size_t)>;

    // The converter's answers, checked for the shape above; null when they do
    // not have it, and the caller then converts through the converter itself.
    static std::unique_ptr<GbkDecoder> Build(const Converter& convert);

    // The number of units the bytes decode to.
    static std::size_t CountUnits(std::string_view bytes);
    // The units written into out; nothing when they need more than room.
    std::optional<std::size_t> Decode(std::string_view bytes, char16_t* out, std::size_t room) const;

private:
    GbkDecoder() = default;

    char16_t single_[256] = {};
    char16_t pairs_[126][256] = {};
};

}  // namespace rt
