// UTF-16 units to UTF-8 in one pass each for counting and for writing, with
// no converter calls and no terminating zero: a size query over tens of
// megabytes of units costs a scan, not a conversion. An unpaired surrogate
// becomes U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace rt {

std::size_t Utf8Length(std::u16string_view units);
// The bytes written into out; nothing when they need more than room.
std::optional<std::size_t> EncodeUtf8(std::u16string_view units, char* out, std::size_t room);

}  // namespace rt
