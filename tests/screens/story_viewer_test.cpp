/*
 * Checks the story viewer's opening look, its scrolling and the ways to leave it. StoryLine gives
 * the expected text of each line, and ExpectLinesFrom compares the 14 visible rows with it from a
 * given first line. The fixture's version of that check is queued into the script, so it has to be
 * called between the keys it follows and precedes. RunAndExpectFrameRestored comes last, since it
 * plays the whole script.
 */
#include "screens/story_viewer.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/product_banner.h"
#include "support/backdrop.h"
#include "support/cp437_text.h"
#include "support/harness.h"

namespace ostravander::screens {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using platform::InputEvent;
using testing::RunIs;
using testing::SameScreen;
namespace keys = ostravander::platform::keys;

// The 25 lines of the story, as they should read.
std::string StoryLine(int number) {
  // Lines are numbered from 1 to 25. The three null entries keep the numbering in step and must
  // not be reached by the final return, because a std::string cannot be built from a null pointer.
  static const char* const kLines[] = {
      " ", nullptr, nullptr, nullptr, " ",
      " Any peon-like fool can read and set the system time",
      " from the DOS prompt.  But only an Ombrevaldo user",
      " can actually twist the very fabric of Time itself",
      " and mold it with his fingertips.", " ",
      " And since you're using Ombrevaldo's Ostravander,",
      " you have all you need to exercise this amazing power",
      " right in front of you.  All you need to do is unleash",
      " its awesome potential.", " ",
      " Late for a meeting with your boss?",
      " Need an extra hour or two of sleep?",
      " Don't feel like waiting for quitting time?", " ",
      " Make the rest of the Universe bow to your will.",
      " Simply refuse to accept the current time reported",
      " and change it to whatever you deem appropriate.", " ",
      " The Power is yours.  The Fourth Dimension is your",
      " playground.  Enjoy.",
  };
  if (number >= 2 && number <= 4) {
    return std::string(10, ' ') + std::string(kProductBanner[static_cast<std::size_t>(number - 2)]);
  }
  return kLines[number - 1];
}

// The 14 rows of the window's interior show the lines from first on, in
// white on blue, blank to the right edge.
void ExpectLinesFrom(const platform::ScreenCells& shown, int first) {
  // The first line may be at most 12, since 12 + 13 = 25 is the last line there is.
  for (int row = 0; row < 14; ++row) {
    std::string text = StoryLine(first + row);
    // The interior runs from column 11 to column 69. Padding to 59 makes the check cover the blank
    // remainder of a row, so leftovers of a longer line would be noticed.
    text.resize(59, ' ');
    EXPECT_TRUE(RunIs(shown, 11, 6 + row, text, Attribute(kWhite, kBlue)))
        << "line " << first + row;
  }
}

class StoryViewerTest : public ::testing::Test {
 protected:
  StoryViewerTest() { testing::DrawBackdrop(h.toolkit); }

  void ExpectLinesFrom(int first) {
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function. The line number is captured by value because the check runs after this call has
    // returned.
    h.host.Then([this, first] { screens::ExpectLinesFrom(h.Shown(), first); });
  }
  void RunAndExpectFrameRestored() {
    StoryViewer(h.toolkit);
    EXPECT_TRUE(h.host.ScriptDone());
    h.toolkit.Present();
    EXPECT_TRUE(SameScreen(testing::ExpectedBackdrop(), h.Shown()));
  }

  testing::Harness h;
};

TEST_F(StoryViewerTest, WithoutLineDrawingTheBannerLinesSpellTheNameInPlainCapitals) {
  h.host.LoseLineDrawing();
  h.host.Then([this] {
    const std::string blank(59, ' ');
    EXPECT_TRUE(RunIs(h.Shown(), 11, 7, blank, Attribute(kWhite, kBlue)));
    // Ten columns of indent and the five leading blanks of the plain banner row put the name 15
    // columns in.
    std::string name = std::string(15, ' ') + "O S T R A V A N D E R";
    name.resize(59, ' ');
    EXPECT_TRUE(RunIs(h.Shown(), 11, 8, name, Attribute(kWhite, kBlue)));
    EXPECT_TRUE(RunIs(h.Shown(), 11, 9, blank, Attribute(kWhite, kBlue)));
    EXPECT_TRUE(
        RunIs(h.Shown(), 11, 10, StoryLine(5) + std::string(58, ' '), Attribute(kWhite, kBlue)));
  });
  h.host.Key(keys::kEsc);
  RunAndExpectFrameRestored();
}

TEST_F(StoryViewerTest, OpensOnLinesOneToFourteenUnderItsTitle) {
  h.host.Then([this] {
    EXPECT_TRUE(RunIs(h.Shown(), 28, 5, " More About Ostravander ", Attribute(kLightGreen, kBlue)));
    // The corner is at column 10, which puts the mark itself at column 13, the cell that the mouse
    // tests press. No colour is given for the run; the mark's is checked on its own.
    EXPECT_TRUE(RunIs(h.Shown(), 10, 5, testing::Cp437Text("┌─[■]"), std::nullopt));
    EXPECT_EQ(h.host.At(13, 5).attr, Attribute(kLightGreen, kBlue)) << "the close mark";
    // The right border is at column 70 and the bottom one in row 20, so the shadow begins at
    // column 71 and lies in row 21.
    EXPECT_TRUE(RunIs(h.Shown(), 71, 6, testing::Cp437Text("░░"), Attribute(kDarkGrey)))
        << "the shadow";
    EXPECT_TRUE(
        RunIs(h.Shown(), 12, 21,
              testing::Cp437Text("░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"),
              Attribute(kDarkGrey)))
        << "the shadow";
  });
  ExpectLinesFrom(1);
  h.host.Key(keys::kEsc);
  RunAndExpectFrameRestored();
}

TEST_F(StoryViewerTest, CtrlPgDnShowsTheLastFullWindowAndCtrlPgUpTheFirst) {
  h.host.Key(keys::kCtrlPgDn);
  ExpectLinesFrom(12);
  h.host.Keys({keys::kDown, keys::kPgDn});  // already at the end
  ExpectLinesFrom(12);
  h.host.Key(keys::kCtrlPgUp);
  ExpectLinesFrom(1);
  h.host.Keys({keys::kDown, keys::kDown});
  ExpectLinesFrom(3);
  h.host.Key(keys::kF10);
  RunAndExpectFrameRestored();
}

TEST_F(StoryViewerTest, OnlyF10EscAndTheCloseIconEndIt) {
  // If one of these keys closed the viewer, the check queued behind them would never run and
  // ScriptDone() would report it.
  h.host.Keys({keys::kEnter, 'q', 'x', keys::kF5, keys::kSpace, keys::kF1});
  ExpectLinesFrom(1);
  h.host.Event(InputEvent::Press(13, 5));  // the close mark
  RunAndExpectFrameRestored();
}

}  // namespace
}  // namespace ostravander::screens
