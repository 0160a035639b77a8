#pragma once

#include <cstdint>

// Key codes follow the PC convention: ordinary keys are their character code,
// extended keys are 256 plus the keyboard scan code.
namespace ostravander::keys {

using KeyCode = std::uint16_t;

constexpr KeyCode kBackspace = 8;
constexpr KeyCode kTab = 9;
constexpr KeyCode kEnter = 13;
constexpr KeyCode kEsc = 27;
constexpr KeyCode kSpace = 32;
constexpr KeyCode kCtrlC = 3;

constexpr KeyCode kShiftTab = 271;
constexpr KeyCode kAltD = 288;
constexpr KeyCode kF1 = 315;
constexpr KeyCode kF2 = 316;
constexpr KeyCode kF3 = 317;
constexpr KeyCode kF4 = 318;
constexpr KeyCode kF5 = 319;
constexpr KeyCode kF6 = 320;
constexpr KeyCode kF7 = 321;
constexpr KeyCode kF8 = 322;
constexpr KeyCode kF9 = 323;
constexpr KeyCode kF10 = 324;
constexpr KeyCode kHome = 327;
constexpr KeyCode kUp = 328;
constexpr KeyCode kPgUp = 329;
constexpr KeyCode kLeft = 331;
constexpr KeyCode kRight = 333;
constexpr KeyCode kEnd = 335;
constexpr KeyCode kDown = 336;
constexpr KeyCode kPgDn = 337;
constexpr KeyCode kIns = 338;
constexpr KeyCode kDel = 339;
constexpr KeyCode kCtrlF5 = 354;
constexpr KeyCode kCtrlPgDn = 374;
constexpr KeyCode kCtrlPgUp = 388;

// Alt+letter: 256 plus the scan code of the letter's key.
constexpr KeyCode kAltQ = 272;
constexpr KeyCode kAltA = 286;
constexpr KeyCode kAltZ = 300;

constexpr KeyCode kMouseLeft = 513;
// A press of the left button on a window's close icon.
constexpr KeyCode kCloseIcon = 514;
// A press of the middle or right button.
constexpr KeyCode kMouseOther = 515;

}  // namespace ostravander::keys
