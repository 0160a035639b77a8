#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>

#include "program_test.h"

namespace ostravander::e2e {
namespace {

using enum platform::PcColour;
using platform::Attribute;

// A run of cells that should read as text in one PC attribute.
struct CellRun {
  int col;
  int row;
  const char* text;
  platform::Attr attr;
};

// The start screen, from the title bar down to the menu's shadow.
const CellRun kStartScreen[] = {
    {1, 1, "  ", Attribute(kBlack, kLightGrey)},
    {35, 1, "Ostravander", Attribute(kRed, kLightGrey)},
    {1, 2, "\u2591\u2591\u2591", Attribute(kWhite, kBlue)},
    {78, 24, "\u2591\u2591\u2591", Attribute(kWhite, kBlue)},
    {1, 25, " ", Attribute(kBlack, kLightGrey)},
    {2, 25, "OSTRAV", Attribute(kRed, kLightGrey)},
    {12, 25, "\u2502", Attribute(kBlack, kLightGrey)},
    {13, 25, "About this Program.", Attribute(kBlack, kLightGrey)},
    {31, 4, "\u250c", Attribute(kLightCyan, kBlue)},
    {34, 4, " Main Menu ", Attribute(kWhite, kBlue)},
    {47, 4, "\u2510", Attribute(kLightCyan, kBlue)},
    {34, 6, "About", Attribute(kBlack, kLightGrey)},
    {34, 7, "Story", Attribute(kLightGreen, kBlue)},
    {34, 8, "Catalog", Attribute(kLightGreen, kBlue)},
    {31, 9,
     "\u251c\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
     "\u2500\u2524",
     Attribute(kLightCyan, kBlue)},
    {34, 10, "Ostravander", Attribute(kLightGreen, kBlue)},
    {34, 12, "Quit", Attribute(kLightGreen, kBlue)},
    {31, 13, "\u2514", Attribute(kLightCyan, kBlue)},
    // The shadow recolours the pattern and keeps its characters.
    {48, 5, "\u2591\u2591", Attribute(kDarkGrey)},
    {33, 14, "\u2591", Attribute(kDarkGrey)},
    {49, 14, "\u2591", Attribute(kDarkGrey)},
    {50, 14, "\u2591", Attribute(kWhite, kBlue)},
};

class StartupTest : public ProgramTest {};

// What TERM and COLORTERM say, and whether the colours then are the PC's own
// 24-bit values or the nearest of the 256-colour palette rather than the
// terminal's sixteen. The pane's own TERM is tmux-256color.
struct ColourCase {
  const char* name;
  const char* colorterm;  // nothing: not set
  const char* term;       // nothing: the pane's
  bool pc_rgb;
  bool palette_256;

  friend void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }
};

class StartupColourTest : public ProgramTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(StartupColourTest, DrawsFrameMainMenuAndHintInTheirColours) {
  PaneOptions options;
  if (const char* colorterm = GetParam().colorterm) {
    options.environment.push_back(std::string("COLORTERM=") + colorterm);
  }
  if (const char* term = GetParam().term) options.environment.push_back(std::string("TERM=") + term);
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
  EXPECT_TRUE(pane().AlternateScreen());
  const CapturedScreen screen = pane().Capture(true);
  for (const CellRun& run : kStartScreen) {
    EXPECT_EQ(screen.Text(run.col, run.row, static_cast<int>(FromUtf8(run.text).size())), run.text)
        << "at column " << run.col << ", row " << run.row << "\n"
        << screen.Dump();
    for (int col = run.col; col < run.col + static_cast<int>(FromUtf8(run.text).size()); ++col) {
      const CapturedCell& cell = screen.At(col, run.row);
      EXPECT_EQ(cell.attr, run.attr) << "column " << col << ", row " << run.row;
      EXPECT_EQ(cell.pc_rgb, GetParam().pc_rgb) << "column " << col << ", row " << run.row;
      EXPECT_EQ(cell.palette_256, GetParam().palette_256) << "column " << col << ", row " << run.row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Colorterm, StartupColourTest,
                         ::testing::Values(ColourCase{"Unset", nullptr, nullptr, false, true},
                                           ColourCase{"Truecolor", "truecolor", nullptr, true, false},
                                           ColourCase{"24bit", "24bit", nullptr, true, false},
                                           ColourCase{"Other", "yes", nullptr, false, true},
                                           // How a user asks for the terminal's own sixteen.
                                           ColourCase{"Forced16", nullptr, "xterm", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, TitleBarClockShowsLocalTimeAndTicks) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  const ScreenWait shown = pane().WaitFor(
      "a clock in columns 67 to 78",
      [](const CapturedScreen& s) { return ClockFieldSeconds(ClockField(s)).has_value(); }, true);
  ASSERT_TRUE(shown);
  const std::string first = ClockField(shown.screen);
  EXPECT_LE(SecondsApart(*ClockFieldSeconds(first), LocalSecondsOfDay()), 2) << first;
  EXPECT_EQ(shown.screen.At(kClockColumn, 1).attr, Attribute(kBlack, kLightGrey));

  const ScreenWait ticked = pane().WaitFor(
      "the clock to tick on from " + first,
      [&first](const CapturedScreen& s) { return ClockField(s) != first; }, false, 3s);
  ASSERT_TRUE(ticked);
  const std::optional<int> next = ClockFieldSeconds(ClockField(ticked.screen));
  ASSERT_TRUE(next.has_value()) << ClockField(ticked.screen);
  // One second on; two when a loaded machine held the capture past a tick.
  EXPECT_GE(SecondsApart(*next, *ClockFieldSeconds(first)), 1)
      << first << " became " << ClockField(ticked.screen);
  EXPECT_LE(SecondsApart(*next, *ClockFieldSeconds(first)), 2)
      << first << " became " << ClockField(ticked.screen);
}

// Two zones seven and a half hours apart: whatever the machine's own zone,
// a clock that did not follow TZ would be wrong in one of them.
TEST_F(StartupTest, TitleBarClockShowsTheTimeOfTheZoneTzNames) {
  const struct {
    const char* tz;
    int seconds_east_of_utc;
  } zones[] = {{"UTC0", 0}, {"XYZ-7:30", 7 * 3600 + 30 * 60}};
  for (const auto& zone : zones) {
    PaneOptions options;
    options.environment = {std::string("TZ=") + zone.tz};
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
    const ScreenWait shown = pane().WaitFor(
        "the clock on the title bar", [](const CapturedScreen& s) { return ClockFieldSeconds(ClockField(s)).has_value(); }, true);
    ASSERT_TRUE(shown) << zone.tz << ":\n" << shown.screen.Dump();
    const int in_zone = static_cast<int>((std::time(nullptr) + zone.seconds_east_of_utc) % 86400);
    EXPECT_LE(SecondsApart(*ClockFieldSeconds(ClockField(shown.screen)), in_zone), 2)
        << "TZ=" << zone.tz << " showed " << ClockField(shown.screen);
  }
}

}  // namespace
}  // namespace ostravander::e2e
