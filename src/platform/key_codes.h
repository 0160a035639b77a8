#pragma once

#include <cstdint>

// Key codes follow the PC convention: ordinary keys are their character code,
// extended keys are 256 plus the keyboard scan code.
namespace ostravander::platform::keys {

using KeyCode = std::uint16_t;

constexpr KeyCode kCtrlC = 3;
constexpr KeyCode kBackspace = 8;
constexpr KeyCode kTab = 9;
constexpr KeyCode kEnter = 13;
constexpr KeyCode kEsc = 27;
constexpr KeyCode kSpace = 32;

// Ctrl-@ (scan code 3): 0 alone names no key.
constexpr KeyCode kCtrlAt = 259;
constexpr KeyCode kAltBackspace = 270;
constexpr KeyCode kShiftTab = 271;

// Alt+letter: 256 plus the scan code of the letter's key. The letters of a
// keyboard row have consecutive scan codes from Q, A and Z on.
constexpr KeyCode kAltQ = 272;
constexpr KeyCode kAltO = 280;
constexpr KeyCode kAltP = 281;
constexpr KeyCode kAltA = 286;
constexpr KeyCode kAltD = 288;
constexpr KeyCode kAltL = 294;
constexpr KeyCode kAltZ = 300;
constexpr KeyCode kAltM = 306;

// F1 to F10 have consecutive codes in each shift state.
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
constexpr KeyCode kShiftF1 = 340;
constexpr KeyCode kShiftF2 = 341;
constexpr KeyCode kShiftF5 = 344;
constexpr KeyCode kCtrlF1 = 350;
constexpr KeyCode kCtrlF4 = 353;
constexpr KeyCode kCtrlF5 = 354;
constexpr KeyCode kAltF1 = 360;
constexpr KeyCode kAltF3 = 362;
constexpr KeyCode kAltF5 = 364;

// F11 and F12 came later and sit apart, each shift state a pair.
constexpr KeyCode kF11 = 389;
constexpr KeyCode kF12 = 390;
constexpr KeyCode kShiftF11 = 391;
constexpr KeyCode kShiftF12 = 392;
constexpr KeyCode kCtrlF11 = 393;
constexpr KeyCode kCtrlF12 = 394;
constexpr KeyCode kAltF11 = 395;
constexpr KeyCode kAltF12 = 396;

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

constexpr KeyCode kCtrlLeft = 371;
constexpr KeyCode kCtrlRight = 372;
constexpr KeyCode kCtrlEnd = 373;
constexpr KeyCode kCtrlPgDn = 374;
constexpr KeyCode kCtrlHome = 375;
constexpr KeyCode kCtrlPgUp = 388;
constexpr KeyCode kCtrlUp = 397;
constexpr KeyCode kCtrlDown = 401;
constexpr KeyCode kCtrlIns = 402;
constexpr KeyCode kCtrlDel = 403;

constexpr KeyCode kAltHome = 407;
constexpr KeyCode kAltUp = 408;
constexpr KeyCode kAltPgUp = 409;
constexpr KeyCode kAltLeft = 411;
constexpr KeyCode kAltRight = 413;
constexpr KeyCode kAltEnd = 415;
constexpr KeyCode kAltDown = 416;
constexpr KeyCode kAltPgDn = 417;
constexpr KeyCode kAltIns = 418;
constexpr KeyCode kAltDel = 419;

// Alt with the top row: 1 to 9 consecutive, then 0, minus and equals.
constexpr KeyCode kAlt1 = 376;
constexpr KeyCode kAlt0 = 385;
constexpr KeyCode kAltMinus = 386;
constexpr KeyCode kAltEquals = 387;

constexpr KeyCode kMouseLeft = 513;
// A press of the left button on a window's close icon.
constexpr KeyCode kCloseIcon = 514;
// A press of the middle or right button.
constexpr KeyCode kMouseOther = 515;

}  // namespace ostravander::platform::keys
