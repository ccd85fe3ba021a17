// The text operations on arbitrary bytes: the first byte splits the input
// into a text and a sought text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = data[0] <= all.size() ? data[0] : all.size();
    const rt::Text text{all.substr(split)};
    const rt::Text sought{all.substr(0, split)};

    (void)rt::ToInteger(text);
    (void)rt::ToInteger(sought);
    const std::int32_t found = rt::FindInText(text, sought);
    // A match lies inside the text; an empty sought text matches at its end too.
    if (found != -1 && (found < 1 || static_cast<std::size_t>(found) - 1 + sought.size() > text.size())) {
        __builtin_trap();
    }
    (void)rt::FindInText(text, sought, static_cast<std::int32_t>(data[0]) - 3, true);
    const rt::Text left = rt::LeftText(text, static_cast<std::int32_t>(split) - 2);
    if (left.size() > text.size()) __builtin_trap();
    if (rt::ToInteger(rt::ToText(rt::ToInteger(text))) != rt::ToInteger(text)) __builtin_trap();
    return 0;
}
