/*
 * Scripts keys and mouse events for a list window on a headless host, runs its blocking Browse,
 * and compares the screen with one painted independently cell by cell. The events are queued
 * first, then a check, then Esc, so the check sees the window still open and Browse can return.
 * Expected paints the wanted screen from the backdrop saved before the window was shown plus a
 * View, which says where the view and its markers should be. The scrolling tests are tables of
 * cases, and a fresh Scene for each keeps one case's position out of the next.
 */
#include "toolkit/list_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
namespace keys = ostravander::platform::keys;

// Corners are inclusive, with columns and rows counted from 1: 61 columns by 16 rows with the
// border, leaving 59 columns (11 to 69) by 14 rows (6 to 19) for text. The row, column and marker
// numbers in the cases below follow from this area, so changing it means working them out again.
constexpr Rect kArea{10, 5, 70, 20};
constexpr const char* kTitle = " Story ";
constexpr Attr kBorder = Attribute(kLightBlue, kBlue);
constexpr Attr kBody = Attribute(kWhite, kBlue);
constexpr Attr kTitleAttr = Attribute(kLightGreen, kBlue);

std::string NumberedLine(int n) {
  return "Line " + std::to_string(n) + " " + std::string(n % 30, '=');
}

StringList NumberedLines(int count) {
  StringList list;
  for (int n = 1; n <= count; ++n) list.AddLine(NumberedLine(n));
  return list;
}

// 20 lines of 43 to 100 characters, no two columns alike.
StringList WideLines() {
  StringList list;
  for (int n = 1; n <= 20; ++n) {
    std::string line;
    // The step of 7 changes the character from each column to the next, so a view that is off by
    // one column shows up in the comparison. The characters run from '!' to 'z', which leaves out
    // the blank, so text cannot be mistaken for empty body.
    for (int i = 0; i < 40 + 3 * n; ++i) line += static_cast<char>('!' + (i * 7 + n) % 90);
    list.AddLine(line);
  }
  return list;
}

// Must run before a window is shown on the same harness, because the result serves both as the
// ground Expected paints on and as the screen that has to come back afterwards.
platform::ScreenCells ShownBackdrop(testing::Harness& h) {
  testing::DrawBackdrop(h.toolkit);
  h.toolkit.Present();
  return h.Shown();
}

// The backdrop beneath a list window set up as the story viewer sets
// one up: titled, not resizable.
struct Scene {
  // The window is given the member list, not the parameter, which has been moved from by then.
  explicit Scene(StringList lines) : list(std::move(lines)) {
    window.AttachList(list);
    window.window().SetWindowTitle(kTitle);
    window.SetResizable(false);
  }

  // Runs Browse through the events, checks the screen when they are done and
  // leaves with Esc.
  void BrowseThrough(const std::vector<InputEvent>& events,
                     const platform::HeadlessPlatform::Check& check) {
    // The order of the queue matters: the check has to come after the events and before Esc, and
    // nothing is played until Browse waits for input. Events a test queued on the host earlier run
    // ahead of these.
    for (const InputEvent& event : events) h.host.Event(event);
    h.host.Then(check);
    h.host.Key(keys::kEsc);
    window.Browse();
  }

  // Members are initialised in this order: start needs h and must be captured before the window
  // exists, and the window needs h's toolkit. Destruction runs in reverse, so the window goes
  // while its list and toolkit are still alive.
  testing::Harness h;
  platform::ScreenCells start = ShownBackdrop(h);
  StringList list;
  ListWindow window{h.toolkit};
};

// Where the view stands and where its markers should be.
struct View {
  // The defaults are the unscrolled view in kArea, with each marker on the first track cell: row 7
  // under the up arrow, column 12 right of the left arrow. Markers are absolute screen positions,
  // so a case that moves the area must give new ones too.
  int first_line = 1;
  int first_column = 1;
  int line_marker_row = 7;
  int column_marker_col = 12;
  Rect area = kArea;
  bool zoom_icon = false;
};

// Paints in layers, later calls covering earlier ones: shadow and frame, then icons and title,
// then bar tracks, arrows and markers, then the text. Text given without an attribute shows in the
// colours already painted there.
Golden Expected(const Scene& scene, const View& v) {
  const Rect& a = v.area;
  Golden g(scene.start);
  g.Shadow(a).Frame(a, kBorder, kBody).CloseIcon(a, kBorder, kTitleAttr);
  // Centres the 7-character title in the top border less 5 columns at either end. For kArea that
  // is 10 + 5 + (61 - 17) / 2 = 37.
  g.Text(a.x1 + 5 + (a.Width() - 10 - 7) / 2, a.y1, kTitle, kTitleAttr);
  if (v.zoom_icon)
    g.Text(a.x2 - 4, a.y1, testing::Cp437Text("[↕]"), kBorder)
        .Text(a.x2 - 3, a.y1, testing::Cp437Text("↕"), Attribute(kLightGreen, kBlue));
  // The track has to be filled before the marker is drawn, or it would cover it. It leaves out the
  // arrow cells, so in kArea it covers rows 7 to 18.
  g.Fill({a.x2, a.y1 + 2, a.x2, a.y2 - 2}, platform::glyphs::kLightShade, kBorder);
  g.Text(a.x2, a.y1 + 1, testing::Cp437Text("▲"))
      .Text(a.x2, a.y2 - 1, testing::Cp437Text("▼"))
      .Text(a.x2, v.line_marker_row, testing::Cp437Text("■"));
  g.Fill({a.x1 + 2, a.y2, a.x2 - 2, a.y2}, platform::glyphs::kLightShade, kBorder);
  g.Text(a.x1 + 1, a.y2, testing::Cp437Text("◄")).Text(a.x2 - 1, a.y2, testing::Cp437Text("►"));
  g.Text(v.column_marker_col, a.y2, testing::Cp437Text("■"));
  const auto width = static_cast<std::size_t>(a.Width() - 2);
  for (int row = a.y1 + 1; row < a.y2; ++row) {
    const std::string& line = scene.list.Line(v.first_line + row - a.y1 - 1);
    const auto from = static_cast<std::size_t>(v.first_column - 1);
    // substr throws when its start lies beyond the end of the string, so a line that ends left of
    // the view is skipped and its row stays blank.
    if (from < line.size()) g.Text(a.x1 + 1, row, line.substr(from, width));
  }
  return g;
}

InputEvent Key(keys::KeyCode key) { return InputEvent::Key(key); }
std::vector<InputEvent> Click(int col, int row) {
  return {InputEvent::Press(col, row), InputEvent::Release(col, row)};
}
// The pointer jumps to the target in a single motion, so the result must depend on where it ends
// up and not on the cells between.
std::vector<InputEvent> Drag(int from_col, int from_row, int to_col, int to_row) {
  return {InputEvent::Press(from_col, from_row), InputEvent::Motion(to_col, to_row),
          InputEvent::Release(to_col, to_row)};
}
std::vector<InputEvent> Joined(std::vector<InputEvent> first, const std::vector<InputEvent>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// Browse leaves the window on the screen, so it is destroyed here explicitly. The comparison needs
// the Present, since h.Shown() gives what was last presented.
void ExpectRestoredWhenDestroyed(Scene& scene) {
  scene.window.window().DestroyWindow();
  scene.h.toolkit.Present();
  EXPECT_TRUE(SameScreen(scene.start, scene.h.Shown()));
}

TEST(ListWindowTest, OpensOnTheFirstLinesWithBarsTitleAndShadow) {
  Scene scene(NumberedLines(25));
  scene.BrowseThrough({}, [&] {
    // Expected is itself checked against literal runs first. Otherwise a mistake in its arithmetic
    // could agree with the same mistake in the window.
    Golden g = Expected(scene, {});
    // Spelled out once: the title, the bars' ends and the first and last rows.
    EXPECT_TRUE(testing::RunIs(g.Cells(), 37, 5, kTitle, kTitleAttr));
    EXPECT_TRUE(testing::RunIs(g.Cells(), 11, 6, "Line 1 =  ", kBody));
    EXPECT_TRUE(testing::RunIs(g.Cells(), 11, 19, "Line 14 " + std::string(14, '=') + " ", kBody));
    EXPECT_TRUE(testing::RunIs(g.Cells(), 69, 5, testing::Cp437Text("─┐"), kBorder));
    EXPECT_TRUE(testing::RunIs(g.Cells(), 70, 6, testing::Cp437Text("▲"), kBorder));
    EXPECT_TRUE(testing::RunIs(g.Cells(), 70, 7, testing::Cp437Text("■"), kBorder));
    EXPECT_TRUE(testing::RunIs(g.Cells(), 10, 20, testing::Cp437Text("└◄■░"), kBorder));
    EXPECT_TRUE(testing::RunIs(g.Cells(), 68, 20, testing::Cp437Text("░►┘"), kBorder));
    // The shadow reaches two columns right of the frame and one row below it: (71, 6) is near its
    // top, (72, 21) its bottom right corner.
    EXPECT_EQ(g.At(71, 6).attr, Attribute(kDarkGrey));
    EXPECT_EQ(g.At(72, 21).attr, Attribute(kDarkGrey));
    EXPECT_TRUE(SameScreen(g, scene.h.Shown()));
  });
}

// Events for Browse and where they should leave the view: its first line
// (or column) and the row (or column) of the marker on that bar.
struct ScrollCase {
  const char* name;
  std::vector<InputEvent> events;
  int first;
  int marker;
};

// Checks the reported position as well as the screen, since the two could disagree. The check runs
// inside Browse, so the references it captures are still valid.
void ExpectView(Scene& scene, const std::vector<InputEvent>& events, const View& view,
                const char* name) {
  scene.BrowseThrough(events, [&] {
    EXPECT_EQ(scene.window.FirstLine(), view.first_line) << name;
    EXPECT_EQ(scene.window.FirstColumn(), view.first_column) << name;
    EXPECT_TRUE(SameScreen(Expected(scene, view), scene.h.Shown())) << name;
  });
}

void ExpectLinesScrolled(int line_count, const ScrollCase& c) {
  Scene scene(NumberedLines(line_count));
  // The column fields keep their defaults, so a case also fails if a vertical action shifts the
  // view sideways.
  ExpectView(scene, c.events, {.first_line = c.first, .line_marker_row = c.marker}, c.name);
}

void ExpectColumnsScrolled(const ScrollCase& c) {
  Scene scene(WideLines());
  ExpectView(scene, c.events, {.first_column = c.first, .column_marker_col = c.marker}, c.name);
}

TEST(ListWindowTest, KeysScrollUpAndDownAndStopAtTheEnds) {
  // With 14 rows showing, 25 lines can start at 1 to 25 - 14 + 1 = 12. Those 11 steps match the 11
  // steps of the track, rows 7 to 18, so the marker row is the first line plus 6. Thirteen Downs
  // are two more than needed, to prove the stop.
  const ScrollCase on_25_lines[] = {
      {"Down", {Key(keys::kDown)}, 2, 8},
      {"Down past the last full window", std::vector<InputEvent>(13, Key(keys::kDown)), 12, 18},
      {"Up at the top", {Key(keys::kUp)}, 1, 7},
      {"Down, Up", {Key(keys::kDown), Key(keys::kUp)}, 1, 7},
      {"Ctrl+PgDn: lines 12 to 25", {Key(keys::kCtrlPgDn)}, 12, 18},
      {"Ctrl+PgDn, Down", {Key(keys::kCtrlPgDn), Key(keys::kDown)}, 12, 18},
      {"Ctrl+PgDn, Up", {Key(keys::kCtrlPgDn), Key(keys::kUp)}, 11, 17},
      {"Ctrl+PgDn, Ctrl+PgUp", {Key(keys::kCtrlPgDn), Key(keys::kCtrlPgUp)}, 1, 7},
      {"PgDn stops at the last full window", {Key(keys::kPgDn)}, 12, 18},
      {"PgUp stops at the top", {Key(keys::kDown), Key(keys::kPgUp)}, 1, 7},
      {"keys that do nothing",
       {Key(keys::kDown), Key(keys::kEnter), Key('a'), Key(keys::kF5), Key(keys::kIns),
        Key(keys::kTab), InputEvent::Release(30, 10), InputEvent::Motion(30, 10)},
       2, 8},
      {"sideways keys when every line fits",
       {Key(keys::kRight), Key(keys::kEnd), Key(keys::kLeft), Key(keys::kHome)}, 1, 7},
  };
  for (const ScrollCase& c : on_25_lines) ExpectLinesScrolled(25, c);
  const ScrollCase on_50_lines[] = {
      {"PgDn by 14", {Key(keys::kPgDn)}, 15, 11},
      {"PgDn twice", {Key(keys::kPgDn), Key(keys::kPgDn)}, 29, 15},
      {"PgDn thrice", {Key(keys::kPgDn), Key(keys::kPgDn), Key(keys::kPgDn)}, 37, 18},
      {"PgUp by 14", {Key(keys::kCtrlPgDn), Key(keys::kPgUp)}, 23, 13},
  };
  for (const ScrollCase& c : on_50_lines) ExpectLinesScrolled(50, c);
  // All 5 lines fit in the 14 rows, so there is nowhere to scroll and the marker stays at the top
  // of its track.
  ExpectLinesScrolled(
      5, {"short list", {Key(keys::kDown), Key(keys::kPgDn), Key(keys::kCtrlPgDn)}, 1, 7});
}

TEST(ListWindowTest, AShortListLeavesTheRowsBelowItsLastLineBlank) {
  Scene scene(NumberedLines(5));
  scene.BrowseThrough(Click(70, 19), [&] {
    for (int row = 11; row <= 19; ++row) {
      EXPECT_TRUE(testing::RunIs(scene.h.Shown(), 11, row, std::string(59, ' '), kBody)) << row;
    }
    EXPECT_TRUE(testing::RunIs(scene.h.Shown(), 11, 10, "Line 5 =====", kBody));
    EXPECT_EQ(scene.h.host.At(70, 7).ch, platform::glyphs::kBlackSquare);
  });
}

TEST(ListWindowTest, SidewaysKeysAndTheHorizontalBarScrollLongLines) {
  // The longest line has 100 characters: the view can start at columns 1 to 42.
  const ScrollCase cases[] = {
      {"Right", {Key(keys::kRight)}, 2, 13},
      {"Right thrice", {Key(keys::kRight), Key(keys::kRight), Key(keys::kRight)}, 4, 16},
      {"Left at the first column", {Key(keys::kLeft)}, 1, 12},
      {"End: the longest line ends at the right edge", {Key(keys::kEnd)}, 42, 68},
      {"End, Right", {Key(keys::kEnd), Key(keys::kRight)}, 42, 68},
      {"End, Left", {Key(keys::kEnd), Key(keys::kLeft)}, 41, 66},
      {"End, Home", {Key(keys::kEnd), Key(keys::kHome)}, 1, 12},
      {"right arrow", Click(69, 20), 2, 13},
      {"left arrow", Joined({Key(keys::kEnd)}, Click(11, 20)), 41, 66},
      {"track right of the marker pages right", Click(40, 20), 42, 68},
      {"track left of the marker pages left", Joined({Key(keys::kEnd)}, Click(30, 20)), 1, 12},
      {"marker dragged", Drag(12, 20, 40, 20), 22, 40},
      {"marker dragged off the bar follows the column", Drag(12, 20, 40, 3), 22, 40},
      {"marker dragged past the end", Drag(12, 20, 79, 20), 42, 68},
      {"the corner before the left arrow", Joined({Key(keys::kEnd)}, Click(10, 20)), 42, 68},
      {"the body above the right arrow", Click(69, 19), 1, 12},
      {"the shadow below the right arrow", Click(69, 21), 1, 12},
  };
  // The 41 steps of the view spread over the 56 steps of the track, columns 12 to 68. First column
  // 4 puts the marker at 12 + 3 * 56 / 41 = 16, rounded down. Dragging it to column 40 gives first
  // column 22, the one whose marker falls there: 12 + 21 * 56 / 41 = 40.
  for (const ScrollCase& c : cases) ExpectColumnsScrolled(c);
}

TEST(ListWindowTest, TheVerticalBarScrollsByArrowTrackAndMarker) {
  const ScrollCase cases[] = {
      {"down arrow", Click(70, 19), 2, 8},
      {"up arrow at the top", Click(70, 6), 1, 7},
      {"down arrow twice, up arrow",
       Joined(Joined(Click(70, 19), Click(70, 19)), Click(70, 6)), 2, 8},
      {"track below the marker pages down", Click(70, 15), 12, 18},
      {"track above the marker pages up", Joined({Key(keys::kCtrlPgDn)}, Click(70, 8)), 1, 7},
      {"marker dragged", Drag(70, 7, 70, 12), 6, 12},
      {"marker dragged below the bar", Drag(70, 7, 70, 25), 12, 18},
      {"marker dragged above the bar", Joined({Key(keys::kCtrlPgDn)}, Drag(70, 18, 70, 2)), 1, 7},
      {"the corner is no part of a bar", Click(70, 20), 1, 7},
      {"the top border above the up arrow", Joined({Key(keys::kDown)}, Click(70, 5)), 2, 8},
      {"the body beside the down arrow", Click(69, 19), 1, 7},
      {"the shadow beside the down arrow", Click(71, 19), 1, 7},
      {"a click in the body", Click(30, 10), 1, 7},
  };
  for (const ScrollCase& c : cases) ExpectLinesScrolled(25, c);
}

// A press on a bar is the bar's alone. Only in a window one row high does a
// bar share its cells with what else takes a press: its bottom border, and
// so the horizontal bar, lies on its top border, which drags the window.
TEST(ListWindowTest, APressOnTheBarOfAOneRowWindowScrollsAndDragsNothing) {
  Scene scene(WideLines());
  scene.window.window().SetWindowArea(10, 5, 70, 5, FrameStyle::kSingle);
  // The track right of the marker pages right, to the last columns; the
  // pointer then moves, held, and lets go.
  scene.BrowseThrough({InputEvent::Press(40, 5), InputEvent::Motion(45, 9),
                       InputEvent::Release(45, 9)},
                      [&] {
                        // Both checks are needed: the first shows that the press did reach the
                        // bar, the second that the motion of 5 columns and 4 rows did not take the
                        // window along.
                        EXPECT_EQ(scene.window.FirstColumn(), 42);
                        EXPECT_EQ(scene.window.window().Area(), (Rect{10, 5, 70, 5}));
                      });
}

// A notch scrolls three lines, as three Ups or Downs do, wherever the pointer
// is, and never past the ends.
TEST(ListWindowTest, TheWheelScrollsThreeLinesANotchAndStopsAtTheEnds) {
  const InputEvent down = InputEvent::WheelDown(30, 10);
  const InputEvent up = InputEvent::WheelUp(30, 10);
  const ScrollCase cases[] = {
      {"a notch down", {down}, 4, 10},
      {"a notch up at the top", {up}, 1, 7},
      {"three down, one up", {down, down, down, up}, 7, 13},
      {"down past the last full window", std::vector<InputEvent>(5, down), 12, 18},
      {"outside the window", {InputEvent::WheelDown(1, 1), InputEvent::WheelDown(80, 25)}, 7, 13},
  };
  for (const ScrollCase& c : cases) ExpectLinesScrolled(25, c);
}

// The terminal lost the release (it shrank under the screen meanwhile): the
// drag ends where it stood, and the keys work at once.
TEST(ListWindowTest, ADragWhoseReleaseIsLostEndsWhereItStood) {
  const InputEvent lost = InputEvent::MouseLost();
  ExpectLinesScrolled(25, {"marker", {InputEvent::Press(70, 7), InputEvent::Motion(70, 12), lost,
                                      InputEvent::Motion(70, 18), Key(keys::kDown)},
                           7, 13});
  Scene scene(NumberedLines(25));
  // The window had moved 5 columns right and 2 rows down when the release was lost, and the motion
  // to (40, 9) must not move it further. Its markers shift along: row 7 + 2, plus 1 for the Down,
  // is 10, and column 12 + 5 is 17.
  ExpectView(scene,
             {InputEvent::Press(30, 5), InputEvent::Motion(35, 7), lost,
              InputEvent::Motion(40, 9), Key(keys::kDown)},
             {.first_line = 2, .line_marker_row = 10, .column_marker_col = 17,
              .area = {15, 7, 75, 22}},
             "window");
}

TEST(ListWindowTest, EndsByF10EscOrTheCloseIconAndRestoresTheScreenBeneath) {
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    std::uint16_t code;
  };
  const Case cases[] = {
      {"F10", {Key(keys::kF10)}, kEndAccept},
      {"Esc", {Key(keys::kEsc)}, kEndCancel},
      // The press ends it; the release is left to whatever waits next.
      {"close icon", {InputEvent::Press(13, 5)}, kEndCancel},
      {"close icon after scrolling", {Key(keys::kCtrlPgDn), InputEvent::Press(13, 5)}, kEndCancel},
  };
  for (const Case& c : cases) {
    testing::Harness h;
    const platform::ScreenCells start = ShownBackdrop(h);
    // A position to recognise afterwards: the cursor must be back in column 7 once the window is
    // gone.
    h.toolkit.screen().SetCursorPosition(7, 9);
    {
      // The inner block destroys the window before the final comparison. The list is declared
      // first so that it outlives the window attached to it.
      const StringList list = NumberedLines(25);
      ListWindow window(h.toolkit);
      window.AttachList(list);
      for (const InputEvent& event : c.events) h.host.Event(event);
      EXPECT_EQ(window.Browse(), c.code) << c.name;
      // Shows that Browse read all the queued events and did not end early, for example on the
      // Ctrl+PgDn before the close icon.
      EXPECT_TRUE(h.host.ScriptDone()) << c.name;
      EXPECT_TRUE(window.window().IsShown()) << c.name;
    }
    h.toolkit.Present();
    EXPECT_TRUE(SameScreen(start, h.Shown())) << c.name;
    EXPECT_EQ(h.toolkit.screen().Cursor().col, 7) << c.name;
  }
}

TEST(ListWindowTest, TheListStaysRightAfterTheWindowIsMovedByKeyOrDrag) {
  Scene scene(NumberedLines(25));
  // Between Ctrl+F5 and Enter the arrow keys move the window, here by 2 columns and 1 row. The
  // Down after Enter scrolls the list again.
  scene.h.host.Keys({keys::kCtrlF5, keys::kRight, keys::kRight, keys::kDown, keys::kEnter});
  scene.h.host.Key(keys::kDown);
  scene.h.host.Then([&] {
    const View view{.first_line = 2, .line_marker_row = 9, .column_marker_col = 14,
                    .area = kArea.Shifted(2, 1)};
    EXPECT_TRUE(SameScreen(Expected(scene, view), scene.h.Shown()));
  });
  // Grab the top border at column 40 and drop it 5 columns left, 2 rows lower.
  scene.BrowseThrough(Joined(Drag(40, 6, 35, 8), Click(67, 22)), [&] {
    const View view{.first_line = 3, .line_marker_row = 12, .column_marker_col = 9,
                    .area = kArea.Shifted(-3, 3)};
    EXPECT_TRUE(SameScreen(Expected(scene, view), scene.h.Shown()));
  });
  // After two moves, what comes back must be the backdrop under the window's last place, with
  // nothing left behind at the earlier ones.
  ExpectRestoredWhenDestroyed(scene);
}

TEST(ListWindowTest, TheIdleHookRunsWhileBrowsingAndCtrlBreakGetsThrough) {
  Scene scene(NumberedLines(25));
  int idle_calls = 0;
  scene.h.toolkit.SetIdleHook([&] { ++idle_calls; });
  scene.h.host.Then([&] { EXPECT_GT(idle_calls, 0); });
  // The break ends Browse by an exception, so no Esc is queued and BrowseThrough is not used.
  scene.h.host.Event(InputEvent::Break());
  EXPECT_THROW(scene.window.Browse(), BreakRequested);
}

TEST(ListWindowTest, AResizableWindowZoomsToTheWholeScreenAndBack) {
  Scene scene(NumberedLines(25));
  // The desktop area is what the zoom fills, so it is set before the icon is clicked.
  scene.h.toolkit.SetDesktopArea(Screen::kWholeScreen);
  scene.window.SetResizable(true);
  scene.h.host.Then([&] {
    EXPECT_TRUE(SameScreen(Expected(scene, {.zoom_icon = true}), scene.h.Shown()));
  });
  const std::vector<InputEvent> zoom = Click(67, 5);
  for (const InputEvent& event : zoom) scene.h.host.Event(event);
  scene.h.host.Key(keys::kCtrlPgDn);  // 23 rows show: lines 3 to 25
  scene.h.host.Then([&] {
    const View view{.first_line = 3, .line_marker_row = 23, .column_marker_col = 3,
                    .area = Screen::kWholeScreen, .zoom_icon = true};
    EXPECT_TRUE(SameScreen(Expected(scene, view), scene.h.Shown()));
  });
  scene.BrowseThrough(Click(77, 1), [&] {
    const View view{.first_line = 3, .line_marker_row = 9, .zoom_icon = true};
    EXPECT_TRUE(SameScreen(Expected(scene, view), scene.h.Shown()));
  });
  ExpectRestoredWhenDestroyed(scene);
}

// The zoom icon "[↕]" takes columns 66 to 68 of the top border.
TEST(ListWindowTest, EachCellOfTheZoomIconZoomsAndTheBorderBesideItDoesNot) {
  const struct {
    const char* where;
    int col;
    bool zooms;
  } cases[] = {
      {"its left bracket", 66, true},        {"its mark", 67, true},
      {"its right bracket", 68, true},       {"the border left of it", 65, false},
      {"the border right of it", 69, false},
  };
  for (const auto& c : cases) {
    Scene scene(NumberedLines(25));
    scene.h.toolkit.SetDesktopArea(Screen::kWholeScreen);
    scene.window.SetResizable(true);
    scene.BrowseThrough(Click(c.col, 5), [&] {
      // The click includes its release, so a press on the plain border starts and ends a drag over
      // no distance and leaves the area as it was.
      EXPECT_EQ(scene.window.window().Area(), c.zooms ? Screen::kWholeScreen : kArea) << c.where;
    });
  }
}

TEST(ListWindowTest, AWindowThatIsNotResizableHasNoZoomIcon) {
  Scene scene(NumberedLines(25));
  scene.BrowseThrough(Click(67, 5), [&] {
    // Columns 66 to 68, where the icon would be, must show plain border line, and clicking there
    // must not zoom.
    EXPECT_TRUE(testing::RunIs(scene.h.Shown(), 66, 5, testing::Cp437Text("───"), kBorder));
    EXPECT_EQ(scene.window.window().Area(), kArea);
  });
}

}  // namespace
}  // namespace ostravander::toolkit
