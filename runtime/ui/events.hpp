// Event numbers: the events every component raises are below zero, a kind's
// own events count from zero.
#pragma once

#include <cstdint>

namespace rt {

enum GenericEvent : std::int32_t {
    kLeftButtonDown = -1,
    kLeftButtonReleased = -2,
    kDoubleClick = -3,
    kRightButtonDown = -4,
    kRightButtonReleased = -5,
    kMouseMove = -6,
    kFocusGained = -7,
    kFocusLost = -8,
    kKeyDown = -9,
    kKeyUp = -10,
    kCharacter = -11,
    kWheel = -12,
};

enum WindowEvent : std::int32_t {
    kWindowCreated = 0,
    kWindowCloseQuery = 1,
    kWindowMoved = 3,
    kWindowResized = 4,
};

inline constexpr std::int32_t kEditTextChanged = 0;
inline constexpr std::int32_t kListSelectionChanged = 0;
inline constexpr std::int32_t kButtonClicked = 0;

}  // namespace rt
