#pragma once

#include <optional>
#include <string>

#include "screen_capture.h"

// What the program's screens look like in an 80x25 terminal, and the waits
// and walks the tests share.
namespace ostravander::e2e {

inline constexpr const char* kAboutHint = "About this Program.";
inline constexpr const char* kStoryHint = "Even more about this program.";
inline constexpr const char* kCatalogHint = "A Catalog of Fine Ombrevaldo Products";
inline constexpr const char* kOstravanderHint = "Play with Time as if it were a toy.";
inline constexpr const char* kQuitHint = "Return to your girly-man operating system.";
inline constexpr const char* kFarewellFirst = "Hey, thanks for using Ombrevaldo's Ostravander, v1.1";
inline constexpr const char* kFarewellSecond =
    "Give us a call at The Kelpstone BBS - (555) 555-0142 1200/2400/9600";

// The main menu's rows: its items start in column 34.
inline constexpr int kMenuItemColumn = 34;
inline constexpr int kAboutRow = 6;
inline constexpr int kCatalogRow = 8;
inline constexpr int kQuitRow = 12;

// Columns 67 to 78 of the title bar.
inline constexpr int kClockColumn = 67;
inline constexpr int kClockWidth = 12;

// Glyphs the frame and the windows are drawn with, as UTF-8.
struct Glyphs {
  const char* shade;        // 176: the background pattern
  const char* vertical;     // 179
  const char* horizontal;   // 196
  const char* top_left;     // 218
  const char* bottom_left;  // 192
  const char* lower_half;   // 220: a button's shadow
  const char* mask;         // 250: an empty place of an entry field
};
inline constexpr Glyphs kUtf8Glyphs{"\u2591", "\u2502", "\u2500", "\u250c",
                                    "\u2514", "\u2584", "\u00b7"};
// A locale that does not name UTF-8, on a terminal with a line-drawing set:
// lines and the shade from the set, the rest as ASCII stand-ins.
inline constexpr Glyphs kLineDrawingGlyphs{"\u2592", "\u2502", "\u2500", "\u250c",
                                           "\u2514", "_", "\u00b7"};
// The stand-ins for such a locale on a terminal without one.
inline constexpr Glyphs kAsciiGlyphs{":", "|", "-", "+", "+", "_", "."};

// Title bar, status bar and background pattern.
bool FrameShown(const CapturedScreen& screen, const Glyphs& glyphs = kUtf8Glyphs);
// The frame with the main menu window on it.
bool MainMenuShown(const CapturedScreen& screen, const Glyphs& glyphs = kUtf8Glyphs);
// The status bar shows exactly this hint from column 13 (nothing after it).
bool HintShown(const CapturedScreen& screen, const std::string& hint);
bool MenuWithHint(const CapturedScreen& screen, const std::string& hint,
                  const Glyphs& glyphs = kUtf8Glyphs);
bool ExitBoxShown(const CapturedScreen& screen);
bool SplashShown(const CapturedScreen& screen);

std::string ClockField(const CapturedScreen& screen);
// Whether a cell is in the clock field, which runs on: left out where two
// screens are compared.
bool InTheClockField(int col, int row);
// Everything but the clock field, glyph and look, is the same.
bool SameButTheClock(const CapturedScreen& a, const CapturedScreen& b);
// The seconds since midnight that a title-bar clock field stands for, if it
// reads as one.
std::optional<int> ClockFieldSeconds(const std::string& field);
// Seconds since local midnight now.
int LocalSecondsOfDay();
// The distance between two times of day, across midnight too.
int SecondsApart(int a, int b);

}  // namespace ostravander::e2e
