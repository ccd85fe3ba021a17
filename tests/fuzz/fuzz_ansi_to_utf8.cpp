// Showing a content file: arbitrary bytes through the ANSI-to-UTF-8
// conversion the viewer is fed with.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/show_snippet.hpp"
#include "runtime/codepage.hpp"
#include "runtime/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const rt::ByteBlock file{std::string(reinterpret_cast<const char*>(data), size)};
    rt::Text text = rt::ToText(file);
    const std::size_t length = text.size();
    // What the converter itself makes of the text, in one call.
    const std::string converted = rt::AnsiToUtf8(text.view());
    const rt::ByteBlock utf8 = app::AnsiToUtf8(std::move(text));
    // The UTF-8 form always ends in its one zero byte, or is empty.
    if (!utf8.empty() && utf8.view().back() != '\0') __builtin_trap();
    if (length > 0 && utf8.empty()) __builtin_trap();
    // The size queries count and the conversions decode without the
    // converter: the bytes must still be the converter's.
    if (!utf8.empty() && utf8.view().substr(0, utf8.size() - 1) != converted) __builtin_trap();
    return 0;
}
