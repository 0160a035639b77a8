#pragma once

#include <cstdint>

namespace ostravander::toolkit {

// How a modal run ends: the code a box, a form or a list returns.
using EndCode = std::uint16_t;

// A form key's codes that move the focus rather than end the run.
inline constexpr EndCode kEndNextItem = 1;      // Tab
inline constexpr EndCode kEndPreviousItem = 2;  // Shift+Tab

// A box, form or list left other than by one of its buttons.
inline constexpr EndCode kEndAccept = 3;  // F10
inline constexpr EndCode kEndCancel = 4;  // Esc or the close icon

// The buttons of a box: a message box's OK, a prompt's first (OK) and
// second (Cancel) until others are defined.
inline constexpr EndCode kEndFirstButton = 9;
inline constexpr EndCode kEndSecondButton = 10;

// A menu left by Esc or its close icon, with no line chosen.
inline constexpr EndCode kEndNoChoice = 0;

}  // namespace ostravander::toolkit
