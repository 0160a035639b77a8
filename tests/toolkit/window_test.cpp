#include "toolkit/window.h"

#include <gtest/gtest.h>

#include "platform/glyphs.h"
#include "support/backdrop.h"
#include "support/cp437_text.h"
#include "support/harness.h"
#include "toolkit/toolkit_failure.h"

namespace ostravander::toolkit {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using platform::InputEvent;
using testing::Golden;
using testing::SameScreen;

// Gives each test a screen with something on it and a known cursor, so that a window which fails
// to restore either is noticed. Windows are locals of the test bodies and so are gone before the
// harness they refer to.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    testing::DrawBackdrop(h.toolkit);
    Surface(h.toolkit.screen())
        .WriteAt(40, 12, Attribute(kYellow, kRed), "under");  // something to be restored
    // A place off the default corner, so that restoring the cursor can be told from resetting it.
    h.toolkit.screen().SetCursorPosition(7, 9);
    h.toolkit.Present();
    start = h.Shown();
  }

  // Presents first, or the host would still show the screen from before the last writes. The
  // result is a reference; a test that needs a screen for later keeps a copy.
  const platform::ScreenCells& Now() {
    h.toolkit.Present();
    return h.Shown();
  }

  testing::Harness h;
  // The screen before any window, which must come back once all windows are closed.
  platform::ScreenCells start{};
};

TEST_F(WindowTest, DrawsShadowFrameCloseIconAndCentredTitle) {
  Window window(h.toolkit);
  window.SetWindowArea(20, 7, 60, 14, FrameStyle::kSingle);
  window.SetWindowTitle(" Time Control Window ");
  window.DrawWindow();
  Golden g(start);
  g.Shadow({20, 7, 60, 14})
      .Frame({20, 7, 60, 14}, Attribute(kLightBlue, kBlue), Attribute(kWhite, kBlue));
  g.CloseIcon({20, 7, 60, 14}, Attribute(kLightBlue, kBlue), Attribute(kLightGreen, kBlue));
  // The title has 21 characters and the border 39 cells between its corners, which leaves 9 on
  // each side: 21 + 9 = 30.
  g.Text(30, 7, " Time Control Window ", Attribute(kLightGreen, kBlue));
  EXPECT_TRUE(SameScreen(g, Now()));
}

TEST_F(WindowTest, TitleWithoutCloseIconIsCutToFitTheBorder) {
  Window window(h.toolkit);
  window.SetWindowArea(31, 4, 40, 8, FrameStyle::kDouble);
  window.SetCloseIcon(false);
  window.SetWindowTitle("0123456789");
  // The border is left out here and keeps its light blue on blue, as the corner checked below
  // shows.
  window.SetWindowColours(
      {.body = Attribute(kLightGrey, kBlue), .title = Attribute(kYellow, kBlue)});
  window.DrawWindow();
  // Room for x2 - x1 - 3 = 6 characters, centred between x1 + 1 and x2 - 1.
  EXPECT_TRUE(testing::RunIs(Now(), 32, 4, testing::Cp437Text("═012345═"), std::nullopt));
  EXPECT_EQ(h.Shown()[platform::CellIndex(31, 4)],
            (platform::Cell{platform::glyphs::kDoubleTopLeft, Attribute(kLightBlue, kBlue)}));
  EXPECT_EQ(h.Shown()[platform::CellIndex(33, 4)].attr, Attribute(kYellow, kBlue));
  EXPECT_EQ(h.Shown()[platform::CellIndex(35, 6)],
            (platform::Cell{' ', Attribute(kLightGrey, kBlue)}));
}

// The title's room on a top border of 30 columns: 20 between the close icon
// and the last four border cells, 26 with the border's end cells kept
// without it. A title one or two longer than its room is cut to it; on a
// border so narrow that its room is one cell the title keeps its first
// letter, and with no room at all it is left out.
TEST_F(WindowTest, ATitleFillsItsRoomExactlyAndIsCutOneOrTwoPastIt) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01";
  struct Case {
    bool close_icon;
    std::size_t length;
    const char* top_border;
    int x2 = 39;
  };
  const Case cases[] = {
      {true, 19, "┌─[■]ABCDEFGHIJKLMNOPQRS─────┐"},
      {true, 20, "┌─[■]ABCDEFGHIJKLMNOPQRST────┐"},
      {true, 21, "┌─[■]ABCDEFGHIJKLMNOPQRST────┐"},
      {true, 22, "┌─[■]ABCDEFGHIJKLMNOPQRST────┐"},
      {false, 25, "┌─ABCDEFGHIJKLMNOPQRSTUVWXY──┐"},
      {false, 26, "┌─ABCDEFGHIJKLMNOPQRSTUVWXYZ─┐"},
      {false, 27, "┌─ABCDEFGHIJKLMNOPQRSTUVWXYZ─┐"},
      {false, 28, "┌─ABCDEFGHIJKLMNOPQRSTUVWXYZ─┐"},
      {true, 3, "┌─[■]A────┐", 20},
      {true, 3, "┌─[■]────┐", 19},
      {false, 3, "┌─A─┐", 14},
      {false, 3, "┌──┐", 13},
  };
  for (const Case& c : cases) {
    Window window(h.toolkit);
    window.SetWindowArea(10, 5, c.x2, 10, FrameStyle::kSingle);
    window.SetCloseIcon(c.close_icon);
    window.SetWindowTitle(letters.substr(0, c.length));
    window.DrawWindow();
    EXPECT_TRUE(testing::RunIs(Now(), 10, 5, testing::Cp437Text(c.top_border), std::nullopt))
        << "a title of " << c.length << (c.close_icon ? " beside" : " without") << " the icon"
        << " on a border of " << c.x2 - 9;
  }
}

// A role left out keeps its colour; black on black, which once meant the
// same, is a colour like any other.
TEST_F(WindowTest, AColourChangeKeepsTheRolesItLeavesOutAndSetsBlackOnBlack) {
  Window window(h.toolkit);
  const WindowColours before = window.Colours();
  window.SetWindowColours({.body = Attribute(kBlack, kBlack)});
  EXPECT_EQ(window.Colours().body, Attribute(kBlack, kBlack));
  EXPECT_EQ(window.Colours().border, before.border);
  EXPECT_EQ(window.Colours().title, before.title);
  EXPECT_EQ(window.Colours().close_icon, before.close_icon);
}

// The shadow falls to the side and below or above the window of (20, 8)-(40,
// 14), as the scheme places it, recolouring exactly those cells; the window
// takes it away again with itself.
TEST_F(WindowTest, TheShadowFallsWhereTheSchemePlacesIt) {
  struct Case {
    ShadowPosition position;
    Rect side;
    Rect strip;
  };
  const Case cases[] = {
      {ShadowPosition::kLowerRight, {41, 9, 42, 14}, {22, 15, 42, 15}},
      {ShadowPosition::kLowerLeft, {18, 9, 19, 14}, {18, 15, 38, 15}},
      {ShadowPosition::kUpperRight, {41, 8, 42, 13}, {22, 7, 42, 7}},
      {ShadowPosition::kUpperLeft, {18, 8, 19, 13}, {18, 7, 38, 7}},
  };
  const Rect area{20, 8, 40, 14};
  for (const Case& c : cases) {
    h.toolkit.Colours().shadow.position = c.position;
    Window window(h.toolkit);
    window.SetWindowArea(area.x1, area.y1, area.x2, area.y2, FrameStyle::kSingle);
    window.DrawWindow();
    const platform::ScreenCells& shown = Now();
    int wrong = 0;
    for (int row = 1; row <= platform::kScreenRows; ++row) {
      for (int col = 1; col <= platform::kScreenColumns; ++col) {
        if (area.Contains(col, row)) continue;
        const auto index = static_cast<std::size_t>(platform::CellIndex(col, row));
        platform::Cell expected = start[index];
        if (c.side.Contains(col, row) || c.strip.Contains(col, row)) {
          expected.attr = Attribute(kDarkGrey);
        }
        wrong += shown[index] != expected;
      }
    }
    EXPECT_EQ(wrong, 0) << "cells wrong around the window, shadow at "
                        << static_cast<int>(c.position);
    window.DestroyWindow();
    EXPECT_TRUE(SameScreen(start, Now()));
  }
}

TEST_F(WindowTest, WritesCountFromTheInteriorAndAreCutAtItsEdges) {
  Window window(h.toolkit);
  window.SetWindowArea(10, 5, 20, 9, FrameStyle::kSingle);
  window.DrawWindow();
  // The interior is columns 11 to 19 and rows 6 to 8, so nine characters fit in a row and local
  // row 4 is already the border.
  Surface interior = window.InteriorSurface();
  interior.WriteAt(1, 1, Attribute(kBlack, kLightGrey), "abcdefghijklmnop");
  // Cut on the left: 'x', 'y' and 'z' fall on local columns -2, -1 and 0, and only '!' reaches
  // column 1.
  interior.WriteAt(-2, 2, Attribute(kBlack, kLightGrey), "xyz!");
  interior.WriteAt(1, 4, Attribute(kBlack, kLightGrey), "below the interior");
  // Three characters in nine cells start at local column 4, screen column 14. The cells around
  // them are not painted.
  interior.WriteCentred(1, 9, 3, Attribute(kBlack, kLightGrey), "mid");
  interior.MoveCursor(2, 3);
  Golden g(start);
  g.Shadow({10, 5, 20, 9})
      .Frame({10, 5, 20, 9}, Attribute(kLightBlue, kBlue), Attribute(kWhite, kBlue));
  g.CloseIcon({10, 5, 20, 9}, Attribute(kLightBlue, kBlue), Attribute(kLightGreen, kBlue));
  g.Text(11, 6, "abcdefghi", Attribute(kBlack, kLightGrey))
      .Text(11, 7, "!", Attribute(kBlack, kLightGrey))
      .Text(14, 8, "mid", Attribute(kBlack, kLightGrey));
  EXPECT_TRUE(SameScreen(g, Now()));
  EXPECT_EQ(h.host.Cursor().col, 12);
  EXPECT_EQ(h.host.Cursor().row, 8);
  // A surface made from the screen alone covers all of it, whatever windows are shown.
  Surface(h.toolkit.screen()).WritePlain(1, 1, "W");
  EXPECT_EQ(h.toolkit.screen().At(1, 1).ch, 'W');
}

TEST_F(WindowTest, DestroyingRestoresEverythingBeneathIncludingNestedWindowsAndShadows) {
  Window outer(h.toolkit);
  outer.SetWindowArea(30, 8, 55, 16, FrameStyle::kSingle);
  outer.DrawWindow();
  outer.InteriorSurface().WritePlain(2, 2, "inside outer");
  // Must be a copy, since it is compared after the inner window has been drawn and removed.
  const platform::ScreenCells with_outer = Now();

  Window inner(h.toolkit);  // overlaps the outer window's right edge and shadow
  inner.SetWindowArea(45, 12, 70, 18, FrameStyle::kDouble);
  inner.SetWindowColours({.border = Attribute(kLightRed, kRed),
                          .body = Attribute(kWhite, kRed),
                          .title = Attribute(kLightCyan, kRed),
                          .close_icon = Attribute(kLightCyan, kRed)});
  inner.DrawWindow();
  inner.InteriorSurface().MoveCursor(3, 3);
  h.toolkit.screen().ShowCursor();
  inner.InteriorSurface().WritePlain(1, 1, "inside inner");

  // Windows close in the reverse of the order they were drawn, as each puts back the cells it
  // found. The inner one found part of the outer window and its shadow.
  inner.DestroyWindow();
  EXPECT_TRUE(SameScreen(with_outer, Now()));
  outer.DestroyWindow();
  EXPECT_TRUE(SameScreen(start, Now()));
  // The cursor was moved and shown while the windows were open; its place and its hidden state
  // both come back.
  EXPECT_EQ(h.host.Cursor(), (platform::TextCursor{7, 9, false}));
}

// Text written beneath a window shows where nothing of the window hides it,
// in the colours there, and all of it once the window is gone.
TEST(WindowBeneathTest, TextWrittenBeneathShowsAroundTheWindowAndWhenItIsGone) {
  struct Case {
    const char* name;
    std::uint8_t shadow_ch;
    bool seen_through_shadow;
  };
  const Case cases[] = {
      {"a shadow that recolours", ' ', true},
      {"a shadow of its own characters", platform::glyphs::kMediumShade, false},
  };
  // Row 7 from column 7: three cells before the window's columns 10 to 20,
  // two of its shadow, four beyond.
  const std::string text = "abcdefghijklmnopqrst";
  for (const Case& c : cases) {
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    h.toolkit.Colours().shadow.ch = c.shadow_ch;
    h.toolkit.Present();
    const platform::ScreenCells start = h.Shown();
    Window window(h.toolkit);
    window.SetWindowArea(10, 5, 20, 9, FrameStyle::kSingle);
    window.DrawWindow();
    h.toolkit.Present();
    // The shadow beside the window's second row: the backdrop's character
    // recoloured, or the shadow's own.
    const platform::Cell beside = start[platform::CellIndex(21, 6)];
    EXPECT_EQ(h.Shown()[platform::CellIndex(21, 6)],
              (platform::Cell{c.seen_through_shadow ? beside.ch : c.shadow_ch,
                              Attribute(kDarkGrey)}))
        << c.name;
    Golden shown(h.Shown());
    shown.Text(7, 7, "abc").Text(23, 7, "qrst");
    if (c.seen_through_shadow) shown.Text(21, 7, "op");

    window.WriteBeneath(7, 7, text);
    h.toolkit.Present();
    EXPECT_TRUE(SameScreen(shown, h.Shown())) << c.name;
    window.DestroyWindow();
    h.toolkit.Present();
    EXPECT_TRUE(SameScreen(Golden(start).Text(7, 7, text), h.Shown())) << c.name;
  }
}

TEST_F(WindowTest, AWindowReachingPastTheScreenCutsItsWritesAtTheEdge) {
  Window window(h.toolkit);
  window.SetWindowArea(70, 23, 90, 30, FrameStyle::kSingle);
  window.DrawWindow();
  const platform::ScreenCells drawn = Now();
  // The interior starts at (71, 24), so ten of the twenty characters fit before column 80. The
  // next write would be on row 26 and leaves no trace.
  window.InteriorSurface().WriteAt(1, 2, Attribute(kBlack, kLightGrey),
                                   std::string(20, 'x'));  // row 25, columns 71 on
  window.InteriorSurface().WriteAt(1, 3, Attribute(kBlack, kLightGrey), "below the screen");
  Golden g(drawn);
  g.Text(71, 25, std::string(10, 'x'), Attribute(kBlack, kLightGrey));
  EXPECT_TRUE(SameScreen(g, Now()));
  window.DestroyWindow();
  EXPECT_TRUE(SameScreen(start, Now()));
}

TEST_F(WindowTest, ShadowIsCutAtTheScreensEdges) {
  Window window(h.toolkit);
  window.SetWindowArea(70, 20, 80, 25, FrameStyle::kSingle);
  window.DrawWindow();
  Golden g(start);
  // The shadow would lie to the right of column 80 and below row 25, so none of it is seen, and
  // closing must not try to restore it.
  g.Shadow({70, 20, 80, 25})
      .Frame({70, 20, 80, 25}, Attribute(kLightBlue, kBlue), Attribute(kWhite, kBlue))
      .CloseIcon({70, 20, 80, 25}, Attribute(kLightBlue, kBlue), Attribute(kLightGreen, kBlue));
  EXPECT_TRUE(SameScreen(g, Now()));
  window.DestroyWindow();
  EXPECT_TRUE(SameScreen(start, Now()));
}

TEST_F(WindowTest, MovingKeepsItsContentAndRestoresWhereItWas) {
  h.toolkit.SetDesktopArea(Screen::kWholeScreen);  // up to the screen's own edges
  Window window(h.toolkit);
  window.SetWindowArea(10, 5, 30, 10, FrameStyle::kSingle);
  window.DrawWindow();
  window.InteriorSurface().WriteAt(1, 1, Attribute(kYellow, kBlue), "moves along");
  const platform::ScreenCells drawn = Now();
  window.MoveBy(-50, 30);  // as far as the edges allow: 9 left, 15 down
  EXPECT_EQ(window.Area(), (Rect{1, 20, 21, 25}));
  EXPECT_TRUE(testing::RunIs(Now(), 2, 21, "moves along", Attribute(kYellow, kBlue)));
  // The interior is asked for again after the move; local (1, 2) is now screen (2, 22).
  window.InteriorSurface().WriteAt(1, 2, Attribute(kYellow, kBlue), "here");
  EXPECT_EQ(h.toolkit.screen().At(2, 22).ch, 'h');
  window.MoveBy(9, -15);
  Golden back(drawn);
  // Text written while the window was away moves back with it: the same local position is (11, 7)
  // again.
  back.Text(11, 7, "here", Attribute(kYellow, kBlue));
  EXPECT_TRUE(SameScreen(back, Now()));
  window.DestroyWindow();
  EXPECT_TRUE(SameScreen(start, Now()));
}

TEST_F(WindowTest, MovedWindowsStayOffTheTitleAndStatusBars) {
  Window window(h.toolkit);
  window.SetWindowArea(10, 5, 30, 10, FrameStyle::kSingle);
  window.DrawWindow();
  // The desktop runs from row 2 to row 24 here. Ten rows up are cut to three, and thirty down to
  // the seventeen that put the bottom border on row 24.
  window.MoveBy(0, -10);
  EXPECT_EQ(window.Area(), (Rect{10, 2, 30, 7}));
  window.MoveBy(0, 30);
  EXPECT_EQ(window.Area(), (Rect{10, 19, 30, 24}));
  window.DestroyWindow();
  EXPECT_TRUE(SameScreen(start, Now()));

  // One drawn over a bar may move, but no further onto it.
  window.SetWindowArea(10, 1, 30, 6, FrameStyle::kSingle);
  window.DrawWindow();
  window.MoveBy(0, -1);
  EXPECT_EQ(window.Area(), (Rect{10, 1, 30, 6}));
  window.MoveBy(2, 3);
  EXPECT_EQ(window.Area(), (Rect{12, 4, 32, 9}));
}

// A press anywhere on the top border but the close icon starts a drag, from
// the corner at one end to the corner at the other; a press beside the
// border is none of the window's.
TEST(WindowDragTest, TheTopBorderIsGrabbedFromItsFirstColumnToItsLast) {
  const Rect area{10, 5, 30, 10};
  const struct {
    const char* where;
    int col;
    int row;
    bool grabs;
  } cases[] = {
      {"the top left corner", area.x1, area.y1, true},
      {"the top border", area.x1 + 8, area.y1, true},
      {"the top right corner", area.x2, area.y1, true},
      {"left of the window", area.x1 - 1, area.y1, false},
      {"right of the window", area.x2 + 1, area.y1, false},
      {"the close mark", area.x1 + 3, area.y1, false},
      {"the row below the border", area.x1 + 8, area.y1 + 1, false},
  };
  for (const auto& c : cases) {
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    Window window(h.toolkit);
    window.SetWindowArea(area.x1, area.y1, area.x2, area.y2, FrameStyle::kSingle);
    window.DrawWindow();
    // The rest of the drag is queued first, because HandleMove follows it up to the release before
    // it returns. When nothing is grabbed it must return false at once, so nothing is queued.
    if (c.grabs) {
      h.host.Event(InputEvent::Motion(c.col + 3, c.row + 2))
          .Event(InputEvent::Release(c.col + 3, c.row + 2));
    }
    EXPECT_EQ(window.HandleMove(InputEvent::Press(c.col, c.row)), c.grabs) << c.where;
    EXPECT_EQ(window.Area(), c.grabs ? area.Shifted(3, 2) : area) << c.where;
  }
}

TEST_F(WindowTest, ShownWindowsCountsWhatIsOnTheScreen) {
  Window outer(h.toolkit);
  outer.SetWindowArea(10, 5, 30, 10, FrameStyle::kSingle);
  Window inner(h.toolkit);
  inner.SetWindowArea(15, 7, 40, 12, FrameStyle::kSingle);
  EXPECT_EQ(h.toolkit.ShownWindows(), 0);
  outer.DrawWindow();
  outer.DrawWindow();  // already shown: no second claim
  // A window opened by growing counts as one drawn at once, however many steps it took.
  inner.GrowWindow();
  EXPECT_EQ(h.toolkit.ShownWindows(), 2);
  inner.MoveBy(5, 3);
  EXPECT_EQ(h.toolkit.ShownWindows(), 2);
  inner.DestroyWindow();
  // Closing a window that is not shown does nothing; a second release would take the outer window
  // off the count.
  inner.DestroyWindow();
  EXPECT_EQ(h.toolkit.ShownWindows(), 1);
  outer.DestroyWindow();
  EXPECT_EQ(h.toolkit.ShownWindows(), 0);
}

// Had the count gone to -1, the window drawn afterwards would bring it to 0 instead of 1.
TEST_F(WindowTest, ScreenMemoryReleasedWithoutAClaimCountsNoWindowBelowNone) {
  h.toolkit.ReleaseScreenMemory(100);
  EXPECT_EQ(h.toolkit.ShownWindows(), 0);
  Window window(h.toolkit);
  window.SetWindowArea(10, 5, 30, 10, FrameStyle::kSingle);
  window.DrawWindow();
  EXPECT_EQ(h.toolkit.ShownWindows(), 1);
}

// Each window that closes gives back the cells it saved: a limit that holds
// two large windows at once holds them drawn and closed again and again.
TEST_F(WindowTest, ScreenMemoryComesBackWhenAWindowCloses) {
  Window first(h.toolkit);
  first.SetWindowArea(1, 2, 78, 23, FrameStyle::kSingle);
  Window second(h.toolkit);
  second.SetWindowArea(1, 2, 78, 23, FrameStyle::kDouble);
  // Each window takes 78 x 22 cells and 120 of shadow, 1836 in all, so both fit in the 4000
  // allowed. If closing gave nothing back, the second round would already go past the limit.
  h.toolkit.SetScreenMemoryLimit(2 * platform::kScreenColumns * platform::kScreenRows);
  for (int round = 0; round < 3; ++round) {
    first.DrawWindow();
    second.DrawWindow();
    second.DestroyWindow();
    first.DestroyWindow();
  }
  EXPECT_EQ(h.toolkit.ShownWindows(), 0);
}

// A window saves the cells beneath it and its shadow: exactly as many as the
// limit allows may be claimed, and not one more.
TEST_F(WindowTest, AWindowClaimsTheCellsBeneathItAndItsShadowUpToTheLimitExactly) {
  // 21 x 6 cells of window, 2 x 5 of shadow beside it and 21 below it.
  constexpr std::size_t kBeneath = 21 * 6 + 2 * 5 + 21;
  Window window(h.toolkit);
  window.SetWindowArea(10, 5, 30, 10, FrameStyle::kSingle);
  h.toolkit.SetScreenMemoryLimit(kBeneath - 1);
  EXPECT_THROW(window.DrawWindow(), ToolkitFailure);
  h.toolkit.SetScreenMemoryLimit(kBeneath);
  // Works only if the refused attempt above left nothing claimed, as the limit has no cell to
  // spare.
  window.DrawWindow();
  EXPECT_TRUE(window.IsShown());
}

TEST_F(WindowTest, GrowWindowEndsAsDrawWindowDoes) {
  Window drawn(h.toolkit);
  drawn.SetWindowArea(20, 4, 60, 18, FrameStyle::kSingle);
  drawn.SetWindowColours({.border = Attribute(kWhite),
                          .body = Attribute(kLightBlue),
                          .title = Attribute(kLightGreen),
                          .close_icon = Attribute(kLightGreen)});
  drawn.DrawWindow();
  const platform::ScreenCells expected = Now();
  // Closed before the other window opens, so that both are drawn over the same background and
  // their screens can be compared.
  drawn.DestroyWindow();

  Window grown(h.toolkit);
  grown.SetWindowArea(20, 4, 60, 18, FrameStyle::kSingle);
  grown.SetWindowColours({.border = Attribute(kWhite),
                          .body = Attribute(kLightBlue),
                          .title = Attribute(kLightGreen),
                          .close_icon = Attribute(kLightGreen)});
  const auto before = h.host.Now();
  grown.GrowWindow();
  EXPECT_TRUE(SameScreen(expected, Now()));
  // Growing is meant to be seen, so it has to take time on the host's clock, but within bounds.
  const auto took = (h.host.Now() - before).count();
  EXPECT_GE(took, 150);
  EXPECT_LE(took, 250);
  grown.DestroyWindow();
  EXPECT_TRUE(SameScreen(start, Now()));
}

}  // namespace
}  // namespace ostravander::toolkit
