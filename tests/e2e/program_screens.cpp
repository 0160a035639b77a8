/*
 * Recognises the program's screens by the text at fixed cells of a capture, with columns and rows
 * counted from 1. The checks build on each other: the menu includes the frame, and the menu with a
 * hint includes both. The clock functions turn the title bar's time into seconds since midnight,
 * to be held against local time.
 */
#include "program_screens.h"

#include <ctime>
#include <regex>

namespace ostravander::e2e {

namespace {
constexpr int kSecondsPerDay = 24 * 60 * 60;
}  // namespace

bool FrameShown(const CapturedScreen& s, const Glyphs& g) {
  return s.Text(35, 1, 11) == "Ostravander" && s.Text(2, 25, 6) == "OSTRAV" &&
         s.Text(12, 25, 1) == g.vertical && s.Text(1, 2, 1) == g.shade &&
         s.Text(80, 24, 1) == g.shade;
}

bool MainMenuShown(const CapturedScreen& s, const Glyphs& g) {
  return FrameShown(s, g) && s.Text(34, 4, 11) == " Main Menu " &&
         s.Text(kMenuItemColumn, kAboutRow, 5) == "About" &&
         s.Text(kMenuItemColumn, kQuitRow, 4) == "Quit" && s.Text(31, 13, 1) == g.bottom_left;
}

bool HintShown(const CapturedScreen& s, const std::string& hint) {
  std::string status = s.Text(13, 25, 68);
  // On a blank bar the search gives npos, and adding 1 wraps to 0: all is erased, and only an
  // empty hint matches.
  status.erase(status.find_last_not_of(' ') + 1);
  return status == hint;
}

bool MenuWithHint(const CapturedScreen& s, const std::string& hint, const Glyphs& g) {
  return MainMenuShown(s, g) && HintShown(s, hint);
}

bool ExitBoxShown(const CapturedScreen& s) {
  return s.Contains(" Exit Ostravander ") && s.Contains("Are you sure you want to exit?") &&
         s.Contains("  Exit  ") && s.Contains(" Cancel ");
}

bool SplashShown(const CapturedScreen& s) {
  return s.Contains("Ombrevaldo's Master of Time Program");
}

std::string ClockField(const CapturedScreen& s) { return s.Text(kClockColumn, 1, kClockWidth); }

bool InTheClockField(int col, int row) {
  return row == 1 && col >= kClockColumn && col < kClockColumn + kClockWidth;
}

// The size is taken from the first screen alone, so both should come from terminals of the same
// size.
bool SameButTheClock(const CapturedScreen& a, const CapturedScreen& b) {
  for (int row = 1; row <= a.rows(); ++row) {
    for (int col = 1; col <= a.columns(); ++col) {
      if (InTheClockField(col, row)) continue;
      if (a.At(col, row) != b.At(col, row)) return false;
    }
  }
  return true;
}

std::optional<int> ClockFieldSeconds(const std::string& field) {
  static const std::regex kClock(R"(^ ?(\d{1,2}):([0-5]\d):([0-5]\d) ([ap])\.m\.?$)");
  std::smatch m;
  // Twelve cells have no room for the final dot after a two-digit hour, so the pattern lets it be
  // absent, as in "12:05:09 p.m".
  if (field.size() != kClockWidth || !std::regex_match(field, m, kClock)) return std::nullopt;
  const int hour12 = std::stoi(m[1]);
  if (hour12 < 1 || hour12 > 12) return std::nullopt;
  // Twelve counts as 0 before the half day is added: 12:05:09 a.m. gives 309 and 1:05:09 p.m.
  // gives 47109.
  const int hour = hour12 % 12 + (m[4] == "p" ? 12 : 0);
  return hour * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
}

int LocalSecondsOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

int SecondsApart(int a, int b) {
  // The remainder of a negative number is negative, so a day is added before the second one: 10
  // and 86390 give 20. The other way round gives 86380, which is folded back to 20.
  const int d = ((a - b) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
  return d > kSecondsPerDay / 2 ? kSecondsPerDay - d : d;
}

}  // namespace ostravander::e2e
