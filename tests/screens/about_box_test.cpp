/*
 * Checks the About box by comparing the screen shown with one drawn here piece by piece over the
 * same backdrop. AboutBox returns only after a key closes it, so the memory figures, the look at
 * the screen and the key are all given to the host before the call.
 */
#include "screens/about_box.h"

#include <gtest/gtest.h>

#include "support/backdrop.h"
#include "support/harness.h"
#include "toolkit/text.h"

namespace ostravander::screens {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using testing::Golden;
using testing::SameScreen;
using toolkit::CentreText;
namespace keys = ostravander::platform::keys;

// The box with its lines from the given row on, the OK button below them.
Golden ExpectedBox(const toolkit::Rect& box, const std::vector<std::string>& memory_lines) {
  Golden g = testing::ExpectedBackdrop();
  g.Shadow(box)
      .Frame(box, Attribute(kLightBlue, kCyan), Attribute(kWhite, kCyan))
      .CloseIcon(box, Attribute(kLightBlue, kCyan), Attribute(kLightCyan, kCyan))
      .Text(30, box.y1, " About This Program ", Attribute(kLightCyan, kCyan));
  const std::vector<std::string> lines = {
      "Ostravander", " Ombrevaldo's Master of Time Program ", "Version 1.1", "",
      "Copyright (C) 1994 by Ombrevaldo", "All Rights Reserved", ""};
  int row = box.y1 + 2;
  for (const std::string& line : lines) {
    // An empty line draws nothing but still takes its row.
    if (!line.empty()) g.Text(20, row, CentreText(line, 40, ' '));
    ++row;
  }
  for (const std::string& line : memory_lines) g.Text(20, row++, CentreText(line, 40, ' '));
  // For the box starting at row 5, the seven lines take rows 7 to 13, one memory line takes 14,
  // and the button lands on 16.
  const int button_row = row + 1;
  g.Button(36, button_row, "  OK  ", Attribute(kWhite, kGreen), Attribute(kBlack, kCyan))
      .Text(38, button_row, "O", Attribute(kYellow, kGreen));
  return g;
}

class AboutBoxTest : public ::testing::Test {
 protected:
  AboutBoxTest() { testing::DrawBackdrop(h.toolkit); }

  void ShowAndExpect(const Golden& expected) {
    // Queued ahead of the key, so that it looks while the box is still up.
    h.host.Then([this, expected] { EXPECT_TRUE(SameScreen(expected, h.Shown())); });
    h.host.Key(keys::kEnter);
    AboutBox(h.toolkit, h.host);
    EXPECT_TRUE(h.host.ScriptDone());
    h.toolkit.Present();
    EXPECT_TRUE(SameScreen(testing::ExpectedBackdrop(), h.Shown()));
  }

  testing::Harness h;
};

TEST_F(AboutBoxTest, WithoutAnExpandedMemoryManagerOnlyTheProgramsMemoryShows) {
  // The extended and expanded figures are not zero, so a box that showed them without a manager
  // would fail.
  h.host.SetMemory({.free_bytes = 655'359, .expanded_manager = false, .extended_kb = 15'360,
                    .free_expanded_kb = 4096});
  ShowAndExpect(ExpectedBox({19, 5, 60, 18}, {"Memory Available: 655K"}));
}

TEST_F(AboutBoxTest, WithAManagerTheExtendedAndExpandedLinesShowTogether) {
  h.host.SetMemory({.free_bytes = 600'000, .expanded_manager = true, .extended_kb = 65'535,
                    .free_expanded_kb = 0});
  // Two more lines make the box two rows taller, one at each end: 4 to 19 instead of 5 to 18. An
  // expanded figure of 0 still gets its line.
  ShowAndExpect(ExpectedBox({19, 4, 60, 19},
                            {"Memory Available: 600K", "Extended Memory Available: 65535K",
                             "Expanded Memory Available: 0K"}));
}

TEST(AboutBoxFiguresTest, FreeMemoryIsShownInThousandsWith500CountingUp) {
  struct Case {
    std::uint64_t bytes;
    const char* line;
  };
  // A thousand is 1000 bytes here, not 1024: 655,359 shows as 655, where 1024 would give 640. At
  // the edge, 1,499 goes down to 1 and 1,500 up to 2.
  const Case cases[] = {
      {655'359, "Memory Available: 655K"}, {1'500, "Memory Available: 2K"},
      {1'499, "Memory Available: 1K"},     {499, "Memory Available: 0K"},
      {0, "Memory Available: 0K"},
      // A figure past 32 bits is shown whole, not wrapped.
      {25'000'000'000, "Memory Available: 25000000K"},
  };
  for (const Case& c : cases) {
    testing::Harness h;
    h.host.SetMemory({.free_bytes = c.bytes});
    h.host.Then([&h, &c] {
      // Row 14 is where the single memory line falls when there is no manager.
      EXPECT_TRUE(
          testing::RunIs(h.Shown(), 20, 14, CentreText(c.line, 40, ' '), Attribute(kWhite, kCyan)))
          << c.bytes;
    });
    h.host.Key(keys::kEsc);
    AboutBox(h.toolkit, h.host);
  }
}

}  // namespace
}  // namespace ostravander::screens
