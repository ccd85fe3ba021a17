// Message boxes with no owner, modal to the whole program.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/text.hpp"

namespace rt {

inline constexpr std::int32_t MB_OK = 0;
inline constexpr std::int32_t MB_YESNO = 4;
inline constexpr std::int32_t MB_ICONWARNING = 0x30;
inline constexpr std::int32_t IDYES = 5;
inline constexpr std::int32_t IDNO = 6;

// Shows the message in the given style; the caption is "信息：" when none is
// given. The answer: 0 OK, 1 Cancel, 2 Abort, 3 Retry, 4 Ignore, 5 Yes, 6 No;
// any other outcome (the box closed without an answer) gives 0.
std::int32_t ShowMessageBox(const Text& message, std::int32_t style, const std::optional<Text>& caption = std::nullopt);

}  // namespace rt
