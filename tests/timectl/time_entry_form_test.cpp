#include "timectl/time_entry_form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/glyphs.h"
#include "support/backdrop.h"
#include "support/cp437_text.h"
#include "support/harness.h"
#include "toolkit/text.h"
#include "toolkit/toolkit_failure.h"

namespace ostravander::timectl {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using platform::InputEvent;
using platform::TimeOfDay;
using testing::Golden;
using testing::RunIs;
using testing::SameScreen;
namespace keys = ostravander::platform::keys;

// Left, top, right and bottom, with both edges inside: the 21-character title centred over columns
// 20 to 60 starts at column 30, where the expected screen has it.
constexpr toolkit::Rect kForm{20, 7, 60, 14};
// Converted to code page 437 so that each character is one byte and fills one cell; the dots mark
// positions not yet typed.
const std::string kDots = testing::Cp437Text("··:··:··");
const char* kHourLine = "The Hour must fall between 1 and 12";
const char* kMinuteLine = "The Minute must fall between 00 and 59";
const char* kSecondLine = "The Second must fall between 00 and 59";

// Padded to the full 50 columns of a box line, so a comparison also covers the blanks on both
// sides of the text.
std::string Centred(const char* text) { return toolkit::CentreText(text, 50, ' '); }

// The form as it opens over the backdrop: window, items, shadows.
Golden OpenForm() {
  // Later calls draw over earlier ones, so the order matters: frame after shadow, then the items.
  // Tests add typed text or a focused button on top of the result.
  Golden g = testing::ExpectedBackdrop();
  g.Shadow(kForm)
      .Frame(kForm, Attribute(kLightBlue, kBlue), Attribute(kWhite, kBlue))
      .CloseIcon(kForm, Attribute(kLightBlue, kBlue), Attribute(kLightGreen, kBlue));
  g.Text(30, 7, " Time Control Window ", Attribute(kLightGreen, kBlue));
  g.Text(22, 9, "New Time:", Attribute(kWhite, kBlue))
      .Text(32, 9, kDots, Attribute(kBlack, kLightGrey));
  g.Text(46, 9, testing::Cp437Text("(∙) AM    "), Attribute(kWhite, kBlue))
      .Text(46, 10, "( ) PM    ", Attribute(kWhite, kBlue));
  // The buttons take row 12, which is also the last row of the AM and PM group's area. Cancel
  // covers columns 42 to 49 and the group 46 to 55, so they share 46 to 49.
  g.Button(32, 12, "   OK   ", Attribute(kBlack, kGreen), Attribute(kBlack, kBlue));
  g.Button(42, 12, " Cancel ", Attribute(kBlack, kGreen), Attribute(kBlack, kBlue));
  return g;
}

class TimeEntryFormTest : public ::testing::Test {
 protected:
  TimeEntryFormTest() {
    // A fixed starting time lets tests tell an untouched clock from one that was set, and gives
    // the idle hook test its first second.
    h.host.SetTime({8, 30, 0, 0});
    testing::DrawBackdrop(h.toolkit);
  }

  // Dismisses the next error box after checking its second line.
  void ExpectErrorBox(const char* second_line) {
    // Only queues the check: it runs inside TimeEntryForm, when the script gets there and before
    // the Enter below dismisses the box. The pointer is captured by value because this method has
    // long returned by then.
    h.host.Then([this, second_line] {
      EXPECT_TRUE(RunIs(h.Shown(), 36, 8, " Error ", Attribute(kLightCyan, kRed)));
      EXPECT_TRUE(RunIs(h.Shown(), 15, 10, Centred("That is not a valid time, my Lord."),
                        Attribute(kWhite, kRed)));
      EXPECT_TRUE(RunIs(h.Shown(), 15, 11, Centred(second_line), Attribute(kWhite, kRed)))
          << second_line;
    });
    h.host.Key(keys::kEnter);
  }
  void ExpectConfirmation() {
    h.host.Then([this] {
      EXPECT_TRUE(RunIs(h.Shown(), 33, 8, " Confirmation ", Attribute(kLightGreen, kMagenta)));
      EXPECT_TRUE(RunIs(h.Shown(), 15, 10, Centred("The Fabric of Time has been altered"),
                        Attribute(kWhite, kMagenta)));
      EXPECT_TRUE(RunIs(h.Shown(), 15, 11, Centred("by your thunderous command."),
                        Attribute(kWhite, kMagenta)));
      // The box's left edge is column 14, one to the left of its text; its frame must be light
      // blue on the box's own magenta.
      EXPECT_EQ(h.Shown()[platform::CellIndex(14, 8)],
                (platform::Cell{platform::glyphs::kTopLeftCorner, Attribute(kLightBlue, kMagenta)}));
    });
    h.host.Key(keys::kEnter);
  }
  void ExpectFormBack() {
    h.host.Then([this] {
      EXPECT_TRUE(RunIs(h.Shown(), 30, 7, " Time Control Window ", Attribute(kLightGreen, kBlue)));
    });
  }

  void Run() {
    TimeEntryForm(h.toolkit, h.host);
    EXPECT_TRUE(h.host.ScriptDone());
    h.toolkit.Present();
    EXPECT_TRUE(SameScreen(testing::ExpectedBackdrop(), h.Shown())) << "the form must restore the screen";
    EXPECT_EQ(h.toolkit.ShownWindows(), 0) << "the form and its boxes must give back what they saved";
  }

  testing::Harness h;
};

TEST_F(TimeEntryFormTest, OpensCellForCellWithTheCursorOnTheFirstPosition) {
  h.host.Then([this] {
    EXPECT_TRUE(SameScreen(OpenForm().Cursor(32, 9), h.host));
    // The form's labels, for as long as it is up.
    EXPECT_EQ(h.toolkit.Colours().label.text, Attribute(kWhite, kBlue));
    EXPECT_EQ(h.toolkit.Colours().label.focus_text, Attribute(kWhite, kBlue));
  });
  h.host.Key(keys::kEsc);
  Run();
}

TEST_F(TimeEntryFormTest, ChecksTheEntryAndSetsTheClockOnTheTwentyFourHourDial) {
  struct Case {
    const char* name;
    const char* typed;
    bool pm;
    std::vector<const char*> error_boxes;
    std::optional<TimeOfDay> set;
  };
  const Case cases[] = {
      {"empty field", "", false, {kHourLine}, std::nullopt},
      {"9 with AM", "9", false, {}, TimeOfDay{9, 0, 0, 0}},
      {"930 reads as hour 93", "930", false, {kHourLine}, std::nullopt},
      {"minute and second 99", "129999", false, {kMinuteLine, kSecondLine}, std::nullopt},
      {"all three wrong", "137080", true, {kHourLine, kMinuteLine, kSecondLine}, std::nullopt},
      {"hour 00", "003030", false, {kHourLine}, std::nullopt},
      {"12 AM is midnight", "12", false, {}, TimeOfDay{0, 0, 0, 0}},
      {"12 PM is noon", "12", true, {}, TimeOfDay{12, 0, 0, 0}},
      {"11 PM", "11", true, {}, TimeOfDay{23, 0, 0, 0}},
      {"01 PM", "01", true, {}, TimeOfDay{13, 0, 0, 0}},
      {"a full time", "074559", true, {}, TimeOfDay{19, 45, 59, 0}},
      {"minute -1 is too large", "10-1", false, {kMinuteLine}, std::nullopt},
      {"minute 5. is not a number and counts as 0", "105.", false, {}, TimeOfDay{10, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    testing::Harness fresh;
    testing::DrawBackdrop(fresh.toolkit);
    fresh.host.Type(c.typed);
    if (c.pm) fresh.host.Keys({keys::kTab, keys::kDown, keys::kSpace, keys::kShiftTab});
    fresh.host.Key(keys::kF10);
    for (const char* line : c.error_boxes) {
      fresh.host.Then([&fresh, line, &c] {
        EXPECT_TRUE(RunIs(fresh.Shown(), 15, 11, Centred(line), Attribute(kWhite, kRed))) << c.name;
      });
      fresh.host.Key(keys::kEnter);
    }
    if (c.set) {
      fresh.host.Then([&fresh, &c] {
        EXPECT_TRUE(RunIs(fresh.Shown(), 33, 8, " Confirmation ", Attribute(kLightGreen, kMagenta)))
            << c.name;
      });
      fresh.host.Key(keys::kEnter);
    } else {
      fresh.host.Then([&fresh, &c] {
        EXPECT_TRUE(
            RunIs(fresh.Shown(), 30, 7, " Time Control Window ", Attribute(kLightGreen, kBlue)))
            << c.name;
      });
      fresh.host.Key(keys::kEsc);
    }
    TimeEntryForm(fresh.toolkit, fresh.host);
    EXPECT_TRUE(fresh.host.ScriptDone()) << c.name;
    EXPECT_EQ(fresh.toolkit.ShownWindows(), 0) << c.name;
    const std::vector<TimeOfDay> expected =
        c.set ? std::vector<TimeOfDay>{*c.set} : std::vector<TimeOfDay>{};
    EXPECT_EQ(fresh.host.ClockSettings(), expected) << c.name;
  }
}

// Tab twice leads from the field past the group to OK. After the box is dismissed the typed 93 and
// the focus on OK must both remain, so one more Enter brings the same error again.
TEST_F(TimeEntryFormTest, AfterAnErrorTheFormComesBackUnchangedWithTheFocusKept) {
  h.host.Type("93");
  h.host.Keys({keys::kTab, keys::kTab, keys::kEnter});  // Enter on OK
  ExpectErrorBox(kHourLine);
  h.host.Then([this] {
    Golden g = OpenForm();
    // Overwrites the first two dots and redraws OK in its focused colours; the rest must look as
    // it did on opening.
    g.Text(32, 9, "93", Attribute(kBlack, kLightGrey))
        .Text(32, 12, "   OK   ", Attribute(kWhite, kGreen));
    EXPECT_TRUE(SameScreen(g, h.Shown()));
    EXPECT_EQ(h.host.Cursor(), (platform::TextCursor{36, 12, true}));
  });
  h.host.Key(keys::kEnter);  // the same text again
  ExpectErrorBox(kHourLine);
  h.host.Key(keys::kEsc);
  Run();
  EXPECT_TRUE(h.host.ClockSettings().empty());
}

TEST_F(TimeEntryFormTest, EnterInTheFieldNeitherAcceptsNorMovesTheFocus) {
  // The cursor belongs at column 33, just after the typed 9 in a field that starts at 32; a focus
  // moved on by Enter would place it elsewhere.
  h.host.Type("9").Key(keys::kEnter);
  h.host.Then([this] {
    EXPECT_EQ(h.host.Cursor(), (platform::TextCursor{33, 9, true}));
    EXPECT_TRUE(RunIs(h.Shown(), 30, 7, " Time Control Window ", Attribute(kLightGreen, kBlue)));
  });
  h.host.Key(keys::kEsc);
  Run();
  EXPECT_TRUE(h.host.ClockSettings().empty());
}

// The Enter, Esc and Tab of a paste press nothing: the form stays as it
// was, the focus where it was, with what the field took of the text.
TEST_F(TimeEntryFormTest, APasteFillsTheFieldAndPressesNothing) {
  const struct {
    const char* name;
    std::vector<keys::KeyCode> keys_before;
    std::string pasted;
    std::string field;
    platform::TextCursor cursor;
    bool ok_focused;
  } cases[] = {
      {"a line end inside", {}, "1234\r56", "12:34:56", {39, 9, true}, false},
      {"Esc and Tab inside", {}, "0\x1b" "7\t3\x1b", "07:3" + testing::Cp437Text("·:··"),
       {36, 9, true}, false},
      {"on the OK button", {keys::kTab, keys::kTab}, "\r9\r", kDots, {36, 12, true}, true},
  };
  for (const auto& c : cases) {
    testing::Harness fresh;
    testing::DrawBackdrop(fresh.toolkit);
    for (keys::KeyCode key : c.keys_before) fresh.host.Key(key);
    fresh.host.Paste(c.pasted);
    fresh.host.Then([&fresh, &c] {
      Golden g = OpenForm();
      g.Text(32, 9, c.field, Attribute(kBlack, kLightGrey));
      if (c.ok_focused) g.Text(32, 12, "   OK   ", Attribute(kWhite, kGreen));
      EXPECT_TRUE(SameScreen(g, fresh.Shown())) << c.name;
      EXPECT_EQ(fresh.host.Cursor(), c.cursor) << c.name;
      EXPECT_TRUE(fresh.host.Tones().empty()) << c.name;
    });
    fresh.host.Key(keys::kEsc);
    TimeEntryForm(fresh.toolkit, fresh.host);
    EXPECT_TRUE(fresh.host.ScriptDone()) << c.name;
    EXPECT_TRUE(fresh.host.ClockSettings().empty()) << c.name;
  }
}

TEST_F(TimeEntryFormTest, F10AcceptsEvenFromCancelWhileEscAndEnterOnCancelSetNothing) {
  struct Case {
    const char* name;
    std::vector<InputEvent> after_typing;
    bool sets;
  };
  const InputEvent tab = InputEvent::Key(keys::kTab);
  const Case cases[] = {
      {"F10 on Cancel", {tab, tab, tab, InputEvent::Key(keys::kF10)}, true},
      {"Enter on Cancel", {tab, tab, tab, InputEvent::Key(keys::kEnter)}, false},
      {"Esc", {InputEvent::Key(keys::kEsc)}, false},
      {"click on OK", {InputEvent::Press(35, 12)}, true},
      {"click on the close icon", {InputEvent::Press(23, 7)}, false},
      {"click on Cancel left of the group's area", {InputEvent::Press(43, 12)}, false},
  };
  for (const Case& c : cases) {
    testing::Harness fresh;
    testing::DrawBackdrop(fresh.toolkit);
    fresh.host.Type("0945");
    for (const InputEvent& event : c.after_typing) fresh.host.Event(event);
    // The confirmation is answered once it is up: what is typed before the
    // answer comes is thrown away.
    if (c.sets) fresh.host.Pause().Key(keys::kEnter);
    TimeEntryForm(fresh.toolkit, fresh.host);
    EXPECT_TRUE(fresh.host.ScriptDone()) << c.name;
    EXPECT_EQ(fresh.host.ClockSettings().size(), c.sets ? 1u : 0u) << c.name;
    EXPECT_TRUE(fresh.host.Tones().empty()) << c.name;
  }
}

// Column 47 of row 12 lies in both Cancel and the group, and the group wins. The focus goes to the
// selected choice rather than to the row clicked, and the form stays open.
TEST_F(TimeEntryFormTest, AClickWhereTheGroupOverlapsCancelFocusesTheGroup) {
  h.host.Type("7");
  h.host.Event(InputEvent::Press(47, 12));
  h.host.Then([this] {
    // The bar starts on the selected AM, drawn in the bar colour.
    EXPECT_TRUE(
        RunIs(h.Shown(), 46, 9, testing::Cp437Text("(∙) AM    "), Attribute(kLightGreen, kBlue)));
    EXPECT_TRUE(RunIs(h.Shown(), 46, 10, "( ) PM    ", Attribute(kWhite, kBlue)));
    EXPECT_EQ(h.host.Cursor(), (platform::TextCursor{47, 9, true}));
    EXPECT_TRUE(RunIs(h.Shown(), 42, 12, " Cancel ", Attribute(kBlack, kGreen)))
        << "Cancel stays visible";
  });
  h.host.Keys({keys::kUp, keys::kSpace});  // wraps to PM and selects it
  h.host.Then([this] {
    EXPECT_TRUE(RunIs(h.Shown(), 46, 9, "( ) AM    ", Attribute(kWhite, kBlue)));
    EXPECT_TRUE(
        RunIs(h.Shown(), 46, 10, testing::Cp437Text("(∙) PM    "), Attribute(kLightGreen, kBlue)));
  });
  h.host.Key(keys::kEnter);  // moves on to OK
  h.host.Then(
      [this] { EXPECT_TRUE(RunIs(h.Shown(), 32, 12, "   OK   ", Attribute(kWhite, kGreen))); });
  h.host.Key(keys::kEnter);
  ExpectConfirmation();
  Run();
  EXPECT_EQ(h.host.ClockSettings(), (std::vector<TimeOfDay>{{19, 0, 0, 0}}));
}

// Tab goes field, AM/PM group, OK, Cancel and round; Shift+Tab the other way.
// Where the focus is shows by the cursor, and on a button by its colours.
TEST_F(TimeEntryFormTest, TabAndShiftTabGoRoundTheFieldTheGroupAndTheButtons) {
  const platform::TextCursor field{32, 9, true};
  const platform::TextCursor group{47, 9, true};
  const platform::TextCursor ok{36, 12, true};
  const platform::TextCursor cancel{46, 12, true};
  const struct {
    keys::KeyCode key;
    platform::TextCursor lands_on;
  } steps[] = {
      {keys::kShiftTab, cancel}, {keys::kShiftTab, ok}, {keys::kShiftTab, group},
      {keys::kShiftTab, field},  {keys::kTab, group},   {keys::kTab, ok},
      {keys::kTab, cancel},      {keys::kTab, field},
  };
  for (const auto& step : steps) {
    h.host.Key(step.key);
    h.host.Then([this, step, ok, cancel] {
      EXPECT_EQ(h.host.Cursor(), step.lands_on);
      const auto looks = [&](const platform::TextCursor& button) {
        return step.lands_on == button ? Attribute(kWhite, kGreen) : Attribute(kBlack, kGreen);
      };
      EXPECT_TRUE(RunIs(h.Shown(), 32, 12, "   OK   ", looks(ok)));
      EXPECT_TRUE(RunIs(h.Shown(), 42, 12, " Cancel ", looks(cancel)));
    });
  }
  h.host.Key(keys::kEsc);
  Run();
  EXPECT_TRUE(h.host.ClockSettings().empty());
}

// A click in the field gives it the focus and puts the cursor on the place
// clicked, or on the first untyped place when the click is past it; what is
// typed then goes there.
TEST(TimeEntryFormClickTest, AClickInTheFieldPutsTheFocusAndTheCursorThere) {
  const struct {
    const char* where;
    int col;
    int cursor_col;
    const char* then_reads;  // after a 9, typed over
  } cases[] = {
      {"on the first place", 32, 32, "92:34:··"},
      {"on the minute's second place", 36, 36, "12:39:··"},
      {"on the colon after the hour", 34, 33, "19:34:··"},
      {"past the typed places", 39, 38, "12:34:9·"},
  };
  for (const auto& c : cases) {
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    h.host.Type("1234").Keys({keys::kTab, keys::kTab}).Event(InputEvent::Press(c.col, 9));
    h.host.Then([&h, &c] {
      EXPECT_EQ(h.host.Cursor(), (platform::TextCursor{c.cursor_col, 9, true})) << c.where;
      EXPECT_TRUE(RunIs(h.Shown(), 32, 12, "   OK   ", Attribute(kBlack, kGreen))) << c.where;
    });
    h.host.Type("9");
    h.host.Then([&h, &c] {
      EXPECT_TRUE(RunIs(h.Shown(), 32, 9, testing::Cp437Text(c.then_reads), std::nullopt))
          << c.where << ": " << h.host.RowText(9);
    });
    h.host.Key(keys::kEsc);
    TimeEntryForm(h.toolkit, h.host);
    EXPECT_TRUE(h.host.ScriptDone()) << c.where;
  }
}

// The AM and PM group takes columns 46 to 55 of rows 9 to 12.
TEST(TimeEntryFormClickTest, ClickingAChoiceSelectsItAndOnlyWithinTheGroup) {
  const struct {
    const char* where;
    int col;
    int hour;
  } cases[] = {
      {"PM", 50, 15},
      {"PM's first cell", 46, 15},
      {"PM's last cell", 55, 15},
      {"just left of the group", 45, 3},
      {"just right of the group", 56, 3},
  };
  for (const auto& c : cases) {
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    h.host.SetTime({8, 30, 0, 0});
    h.host.Type("3").Event(InputEvent::Press(c.col, 10)).Key(keys::kF10).Pause().Key(keys::kEnter);
    TimeEntryForm(h.toolkit, h.host);
    EXPECT_EQ(h.host.ClockSettings(), (std::vector<TimeOfDay>{{c.hour, 0, 0, 0}})) << c.where;
  }
}

TEST(TimeEntryFormRefusalTest, EachRefusalShowsItsOwnReasonAndChangesNothing) {
  using platform::ClockSetOutcome;
  const struct {
    ClockSetOutcome outcome;
    const char* message;
    std::vector<std::string> reason;
  } cases[] = {
      {ClockSetOutcome::kTimeDaemonRuns, "", {"Automatic time sync is on: stop its daemon first."}},
      {ClockSetOutcome::kServiceBusy, "", {"The time service is busy; try again shortly."}},
      {ClockSetOutcome::kPasswordNotAsked, "", {"A password is needed, but none could be asked."}},
      {ClockSetOutcome::kNotAllowed, "", {"Refused: not allowed, or a wrong or no password."}},
      {ClockSetOutcome::kSystemForbids, "", {"This system does not let its clock be set."}},
      {ClockSetOutcome::kPasswordTimedOut, "", {"No password came in time; the clock is unchanged."}},
      {ClockSetOutcome::kNoAnswer, "", {"No answer came; nothing is known to have changed."}},
      {ClockSetOutcome::kNeedsAdministrator, "", {"Setting the clock needs root (try sudo)."}},
      {ClockSetOutcome::kFailed, "Clock is held by the moon", {"Clock is held by the moon"}},
      // The system's own message keeps its letters where the screen has them
      // and is wrapped at blanks, each line centred by its characters.
      {ClockSetOutcome::kFailed,
       "Die Uhr l\xC3\xA4sst sich nicht stellen \xE2\x80\x94 \xC2\xA3 and a great deal more text",
       {"Die Uhr l\x84sst sich nicht stellen ? \x9C and a great", "deal more text"}},
      {ClockSetOutcome::kFailed, "", {"The clock could not be set."}},
  };
  for (const auto& c : cases) {
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    h.host.SetTime({8, 30, 0, 0});
    h.host.RefuseClockSetting(c.outcome, c.message);
    h.host.Type("11").Key(keys::kF10);
    bool checked = false;
    h.host.Then([&] {
      checked = true;
      const int top = 8 - static_cast<int>(c.reason.size() - 1) / 2;
      EXPECT_TRUE(RunIs(h.Shown(), 36, top, " Error ", Attribute(kLightCyan, kRed))) << c.reason[0];
      EXPECT_TRUE(RunIs(h.Shown(), 15, top + 2, Centred("Time itself resists you, my Lord."),
                        Attribute(kWhite, kRed)));
      for (std::size_t i = 0; i < c.reason.size(); ++i) {
        const int row = top + 3 + static_cast<int>(i);
        EXPECT_TRUE(RunIs(h.Shown(), 15, row, Centred(c.reason[i].c_str()),
                        Attribute(kWhite, kRed))) << h.host.RowText(row);
      }
    });
    h.host.Key(keys::kEnter);
    TimeEntryForm(h.toolkit, h.host);  // the form has closed
    EXPECT_TRUE(checked && h.host.ScriptDone()) << c.reason[0];
    EXPECT_TRUE(h.host.ClockSettings().empty());
    EXPECT_EQ(h.host.LocalTime(), (TimeOfDay{8, 30, 0, 0}));
  }
}

// Where network time steers the clock, F10 asks first whether to hand it
// over. The row a text stands on, looked for: the boxes are laid out by
// their lines.
int RowOf(const platform::HeadlessPlatform& host, const std::string& text) {
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    if (host.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// The lines of a box in the time-control dialogs' width, from its first row.
void ExpectLines(const platform::HeadlessPlatform& host, int first_row,
                 const std::vector<std::string>& lines, platform::Attr attr) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = first_row + static_cast<int>(i);
    const std::string line = lines[i].empty() ? std::string(50, ' ') : Centred(lines[i].c_str());
    EXPECT_TRUE(RunIs(host.Cells(), 15, row, line, attr)) << host.RowText(row);
  }
}

const std::vector<std::string> kChoiceLines = {
    "", "Automatic time sync is on, my Lord:", "the clocks of the network steer the time.", "",
    "Shall network time be turned off for your decree?", ""};

class TimeEntryFormNetworkTimeTest : public ::testing::Test {
 protected:
  TimeEntryFormNetworkTimeTest() {
    testing::DrawBackdrop(h.toolkit);
    h.host.SetTime({8, 30, 0, 0});
  }

  // 11 p.m. asked for; the choice box checked as it shows.
  void AskForElevenPm() {
    h.host.Type("11").Keys({keys::kTab, keys::kDown, keys::kSpace}).Key(keys::kF10).Pause();
    h.host.Then([this] {
      choice_shown_ = true;
      const int title = RowOf(h.host, " Network Time ");
      ASSERT_GT(title, 0) << "no choice box";
      ExpectLines(h.host, title + 1, kChoiceLines, Attribute(kWhite, kBlue));
      const int buttons = title + 1 + static_cast<int>(kChoiceLines.size());
      const std::string row = h.host.RowText(buttons);
      const auto first = static_cast<int>(row.find("Turn It Off")) + 1;
      const auto second = static_cast<int>(row.find("Leave It On")) + 1;
      ASSERT_GT(first, 0) << row;
      ASSERT_GT(second, first) << row;
      EXPECT_EQ(h.host.At(first, buttons).attr, Attribute(kBlack, kGreen)) << "the first focused";
      EXPECT_EQ(h.host.At(second, buttons).attr, Attribute(kWhite, kGreen)) << "the second not";
    });
  }

  void ExpectBox(const char* title, const std::vector<std::string>& lines, platform::Attr body) {
    h.host.Then([this, title, lines, body] {
      const int top = RowOf(h.host, title);
      ASSERT_GT(top, 0) << "no" << title << " box";
      ExpectLines(h.host, top + 1, lines, body);
      EXPECT_EQ(h.host.RowText(top + 1 + static_cast<int>(lines.size()), 15, 64),
                std::string(50, ' '));
      boxes_shown_ += title;
    });
    h.host.Key(keys::kEnter);
  }

  void Run() {
    TimeEntryForm(h.toolkit, h.host);
    EXPECT_TRUE(h.host.ScriptDone());
    EXPECT_TRUE(choice_shown_);
    h.toolkit.Present();
    EXPECT_TRUE(SameScreen(testing::ExpectedBackdrop(), h.Shown()));
  }

  testing::Harness h;
  bool choice_shown_ = false;
  std::string boxes_shown_;
};

using platform::NetworkTime;
const std::vector<NetworkTime> kAskedOnce = {NetworkTime::kKept};
const std::vector<NetworkTime> kHandedOver = {NetworkTime::kKept, NetworkTime::kTurnedOff};

// The second button has the focus: Enter, Esc, F10 and the close icon ask
// nothing more and close the form; the first button, reached by Tab or
// Shift+Tab or clicked, hands network time over and the clock is set.
TEST_F(TimeEntryFormNetworkTimeTest, OnlyTheFirstButtonHandsTheClockOver) {
  const struct {
    const char* way;
    std::vector<InputEvent> events;
    bool handed_over;
  } cases[] = {
      {"Enter on the focused second button", {InputEvent::Key(keys::kEnter)}, false},
      {"Esc", {InputEvent::Key(keys::kEsc)}, false},
      {"F10", {InputEvent::Key(keys::kF10)}, false},
      {"Tab, Enter", {InputEvent::Key(keys::kTab), InputEvent::Key(keys::kEnter)}, true},
      {"Shift+Tab, Enter", {InputEvent::Key(keys::kShiftTab), InputEvent::Key(keys::kEnter)}, true},
      {"Tab, Tab, Enter",
       {InputEvent::Key(keys::kTab), InputEvent::Key(keys::kTab), InputEvent::Key(keys::kEnter)},
       false},
  };
  for (const auto& c : cases) {
    testing::Harness fresh;
    testing::DrawBackdrop(fresh.toolkit);
    fresh.host.SetTime({8, 30, 0, 0});
    fresh.host.SteerByNetworkTime();
    fresh.host.Type("11").Keys({keys::kTab, keys::kDown, keys::kSpace}).Key(keys::kF10).Pause();
    for (const InputEvent& event : c.events) fresh.host.Event(event);
    if (c.handed_over) fresh.host.Pause().Key(keys::kEnter);  // the confirmation
    TimeEntryForm(fresh.toolkit, fresh.host);
    EXPECT_TRUE(fresh.host.ScriptDone()) << c.way;
    EXPECT_EQ(fresh.host.ClockRequests(), c.handed_over ? kHandedOver : kAskedOnce) << c.way;
    const std::vector<TimeOfDay> set =
        c.handed_over ? std::vector<TimeOfDay>{{23, 0, 0, 0}} : std::vector<TimeOfDay>{};
    EXPECT_EQ(fresh.host.ClockSettings(), set) << c.way;
    fresh.toolkit.Present();
    EXPECT_TRUE(SameScreen(testing::ExpectedBackdrop(), fresh.Shown())) << c.way;
  }
}

TEST_F(TimeEntryFormNetworkTimeTest, HandedOverTheConfirmationSaysWhereNetworkTimeWent) {
  h.host.SteerByNetworkTime();
  AskForElevenPm();
  h.host.Key(keys::kTab).Key(keys::kEnter).Pause();
  ExpectBox(" Confirmation ",
            {"", "The Fabric of Time has been altered", "by your thunderous command.", "",
             "Network time is off, silenced at your word;", "to wake it: timedatectl set-ntp true"},
            Attribute(kWhite, kMagenta));
  Run();
  EXPECT_EQ(boxes_shown_, " Confirmation ");
  EXPECT_EQ(h.host.ClockRequests(), kHandedOver);
  EXPECT_EQ(h.host.LocalTime(), (TimeOfDay{23, 0, 0, 0}));
}

// Network time refused to go: the refusal's reason alone, nothing set. Gone,
// then the clock refused: the reason, and network time stays off.
TEST_F(TimeEntryFormNetworkTimeTest, ARefusalAfterTheHandOverSaysWhetherNetworkTimeWent) {
  using platform::ClockSetOutcome;
  const std::string kReason = "Refused: not allowed, or a wrong or no password.";
  const struct {
    const char* name;
    bool turning_off_refused;
    ClockSetOutcome refusal;
    std::vector<std::string> lines;
  } cases[] = {
      {"turning it off refused", true, ClockSetOutcome::kNotAllowed,
       {"", "Time itself resists you, my Lord.", kReason}},
      {"turned off, then the clock refused", false, ClockSetOutcome::kNotAllowed,
       {"", "Time itself resists you, my Lord.", kReason, "",
        "Network time stays off, as you commanded;", "to wake it: timedatectl set-ntp true"}},
      {"turned off, and still the service says it is on", false, ClockSetOutcome::kAutomaticSync,
       {"", "Time itself resists you, my Lord.",
        "Automatic time sync is on: timedatectl set-ntp no", "",
        "Network time stays off, as you commanded;", "to wake it: timedatectl set-ntp true"}},
  };
  for (const auto& c : cases) {
    testing::Harness fresh;
    testing::DrawBackdrop(fresh.toolkit);
    fresh.host.SetTime({8, 30, 0, 0});
    const platform::ClockSetResult refused{c.refusal, ""};
    if (c.turning_off_refused) {
      fresh.host.SteerByNetworkTime(refused);
    } else {
      fresh.host.SteerByNetworkTime();
      fresh.host.RefuseClockSetting(c.refusal);
    }
    fresh.host.Type("11").Key(keys::kF10).Pause().Key(keys::kShiftTab).Key(keys::kEnter).Pause();
    bool checked = false;
    fresh.host.Then([&] {
      checked = true;
      const int top = RowOf(fresh.host, " Error ");
      ASSERT_GT(top, 0) << c.name;
      ExpectLines(fresh.host, top + 1, c.lines, Attribute(kWhite, kRed));
      EXPECT_EQ(fresh.host.RowText(top + 1 + static_cast<int>(c.lines.size()), 15, 64),
                std::string(50, ' ')) << c.name;
    });
    fresh.host.Key(keys::kEnter);
    TimeEntryForm(fresh.toolkit, fresh.host);
    EXPECT_TRUE(checked && fresh.host.ScriptDone()) << c.name;
    EXPECT_EQ(fresh.host.ClockRequests(), kHandedOver) << c.name;
    EXPECT_TRUE(fresh.host.ClockSettings().empty()) << c.name;
    EXPECT_EQ(fresh.host.LocalTime(), (TimeOfDay{8, 30, 0, 0})) << c.name;
  }
}

// A break at the choice tells that nothing was set, and why; one after the
// hand-over tells where network time went too.
TEST_F(TimeEntryFormNetworkTimeTest, ABreakCarriesTheLatestOutcomeOut) {
  const struct {
    const char* name;
    std::vector<keys::KeyCode> keys;
    std::string untold;
  } cases[] = {
      {"at the choice", {}, "Automatic time sync is on: timedatectl set-ntp no"},
      {"at the confirmation", {keys::kTab, keys::kEnter},
       "the clock was set to 11:00:00 p.m.; network time is off: timedatectl set-ntp true"},
  };
  for (const auto& c : cases) {
    testing::Harness fresh;
    testing::DrawBackdrop(fresh.toolkit);
    fresh.host.SteerByNetworkTime();
    fresh.host.Type("11").Keys({keys::kTab, keys::kDown, keys::kSpace}).Key(keys::kF10).Pause();
    for (const keys::KeyCode key : c.keys) fresh.host.Key(key);
    if (!c.keys.empty()) fresh.host.Pause();
    fresh.host.Event(InputEvent::Break());
    std::optional<std::string> untold;
    try {
      TimeEntryForm(fresh.toolkit, fresh.host);
    } catch (const toolkit::BreakRequested& interrupted) {
      untold = interrupted.untold();
    }
    EXPECT_TRUE(fresh.host.ScriptDone()) << c.name;
    EXPECT_EQ(untold, c.untold) << c.name;
  }
}

// A break held through the request ends the wait of the box that shows its
// outcome: the outcome goes out with the break, in one line, for the program
// to tell. A break at an entry's own error box has nothing to tell.
TEST(TimeEntryFormBreakTest, ABreakAtTheOutcomesBoxCarriesTheOutcomeOut) {
  using platform::ClockSetOutcome;
  const struct {
    const char* typed;
    bool pm;
    std::optional<ClockSetOutcome> refusal;
    const char* message;
    const char* untold;
  } cases[] = {
      {"11", true, std::nullopt, "", "the clock was set to 11:00:00 p.m."},
      {"093005", true, std::nullopt, "", "the clock was set to 9:30:05 p.m."},
      {"9", false, std::nullopt, "", "the clock was set to 9:00:00 a.m."},
      {"11", true, ClockSetOutcome::kNotAllowed, "", "Refused: not allowed, or a wrong or no password."},
      {"11", true, ClockSetOutcome::kNoAnswer, "", "No answer came; nothing is known to have changed."},
      {"11", true, ClockSetOutcome::kFailed, "\tHeld by\nthe  moon\x1b[2J\r\n",
       "Held by the  moon [2J"},
      {"11", true, ClockSetOutcome::kFailed, "\n", "The clock could not be set."},
      {"13", false, std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    if (c.refusal) h.host.RefuseClockSetting(*c.refusal, c.message);
    h.host.Type(c.typed);
    if (c.pm) h.host.Keys({keys::kTab, keys::kDown, keys::kSpace});
    h.host.Key(keys::kF10).Event(InputEvent::Break());
    std::optional<std::string> untold;
    try {
      TimeEntryForm(h.toolkit, h.host);
    } catch (const toolkit::BreakRequested& interrupted) {
      untold = interrupted.untold();
    }
    EXPECT_TRUE(h.host.ScriptDone()) << c.typed;
    EXPECT_EQ(untold, c.untold) << c.typed << " " << c.message;
  }
}

// The form's own label colours are its fields' alone: however it is left,
// the toolkit's scheme is as the form found it.
TEST(TimeEntryFormSchemeTest, TheSchemeIsAsTheFormFoundItHoweverItIsLeft) {
  using platform::ClockSetOutcome;
  const struct {
    const char* way_out;
    std::vector<keys::KeyCode> keys;
    std::optional<ClockSetOutcome> refusal;
    bool confirmed;
    bool broken;
  } cases[] = {
      {"Esc", {keys::kEsc}, std::nullopt, false, false},
      {"an error box, then Esc", {'1', '3', keys::kF10, keys::kEnter, keys::kEsc}, std::nullopt,
       false, false},
      {"the clock set", {'9', keys::kF10}, std::nullopt, true, false},
      {"the clock refused", {'9', keys::kF10}, ClockSetOutcome::kNotAllowed, true, false},
      {"a break at the outcome's box", {'9', keys::kF10}, std::nullopt, false, true},
  };
  for (const auto& c : cases) {
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    const toolkit::ColourScheme before = h.toolkit.Colours();
    if (c.refusal) h.host.RefuseClockSetting(*c.refusal);
    for (const keys::KeyCode key : c.keys) h.host.Key(key);
    if (c.confirmed) h.host.Pause().Key(keys::kEnter);
    if (c.broken) h.host.Event(InputEvent::Break());
    try {
      TimeEntryForm(h.toolkit, h.host);
    } catch (const toolkit::BreakRequested&) {
      EXPECT_TRUE(c.broken) << c.way_out;
    }
    EXPECT_TRUE(h.host.ScriptDone()) << c.way_out;
    EXPECT_TRUE(h.toolkit.Colours() == before) << c.way_out;
  }
}

// While the host waits on a slow service, the idle hook (the title-bar
// clock) runs as each second turns; the answer comes as the third turns, and
// the confirmation then shows the time set.
TEST_F(TimeEntryFormTest, TheIdleHookRunsWhileTheClockIsBeingSet) {
  std::vector<TimeOfDay> seen;
  std::string hint_while_waiting;
  h.toolkit.SetIdleHook([this, &seen, &hint_while_waiting] {
    const TimeOfDay now = h.host.LocalTime();
    if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
    if (now == TimeOfDay{8, 30, 2, 0}) hint_while_waiting = h.host.RowText(25, 13, 80);
  });
  h.host.AnswerClockSettingAfter(std::chrono::seconds(3));
  h.host.Type("9").Key(keys::kF10);
  ExpectConfirmation();
  Run();
  EXPECT_EQ(seen, (std::vector<TimeOfDay>{
                      {8, 30, 0, 0}, {8, 30, 1, 0}, {8, 30, 2, 0}, {9, 0, 0, 0}}));
  // Meanwhile the status bar says what the program waits for; Run checks
  // that what stood there came back.
  EXPECT_EQ(hint_while_waiting, "Awaiting the answer of the time service, my Lord..." +
                                    std::string(17, ' '));
}

// An Enter typed while the request is out cannot answer the box that comes
// after it: it is thrown away, and the box waits for the next one.
// The hint waits a whole second from the request, wherever in the second
// the request was made: an answer that comes sooner never shows it, and one
// that comes later shows it from that second on.
TEST(TimeEntryFormHintTest, TheHintComesOneSecondAfterTheRequestAndNeverForASoonerAnswer) {
  using std::chrono::milliseconds;
  struct Case {
    int start_hundredths;  // where in the second F10 is pressed
    milliseconds answer_after;
    std::optional<milliseconds> hint_after;
  };
  const Case cases[] = {
      {0, milliseconds(300), std::nullopt},
      {90, milliseconds(300), std::nullopt},  // the second turns while it waits
      {90, milliseconds(990), std::nullopt},
      {0, milliseconds(1500), milliseconds(1000)},
      {50, milliseconds(2500), milliseconds(1000)},
  };
  for (const Case& c : cases) {
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    h.toolkit.SetIdleHook([] {});
    h.host.SetTime({8, 30, 0, c.start_hundredths});
    h.host.AnswerClockSettingAfter(c.answer_after);
    std::optional<milliseconds> requested;
    std::optional<milliseconds> hint_seen;
    h.host.OnEachPresent([&] {
      if (!hint_seen && h.host.RowText(25, 13, 20) == "Awaiting") hint_seen = h.host.Now();
    });
    h.host.Type("9").Then([&] { requested = h.host.Now(); }).Key(keys::kF10);
    h.host.Pause().Key(keys::kEnter);  // the confirmation, read once it shows
    TimeEntryForm(h.toolkit, h.host);
    ASSERT_TRUE(requested);
    const std::string label = std::to_string(c.start_hundredths) + " hundredths, answer after " +
                              std::to_string(c.answer_after.count()) + " ms";
    EXPECT_EQ(h.host.ClockSettings().size(), 1u) << label;
    if (!c.hint_after) {
      EXPECT_FALSE(hint_seen) << label;
    } else {
      ASSERT_TRUE(hint_seen) << label;
      EXPECT_EQ(*hint_seen - *requested, *c.hint_after) << label;
    }
  }
}

TEST_F(TimeEntryFormTest, WhatIsTypedWhileTheClockIsBeingSetIsThrownAway) {
  h.host.AnswerClockSettingAfter(std::chrono::seconds(2));
  h.host.Type("9").Key(keys::kF10).Key(keys::kEnter).Pause();
  ExpectConfirmation();
  Run();
  EXPECT_EQ(h.host.ClockSettings(), (std::vector<TimeOfDay>{{9, 0, 0, 0}}));
}

TEST_F(TimeEntryFormTest, MovingTheFormCarriesItsItems) {
  // Ctrl+F5 starts moving the form, the arrows shift it one column left and one row down, and
  // Enter leaves it there. The label goes from 22, 9 to 21, 10 and the cursor along with it.
  h.host.Type("4").Keys({keys::kCtrlF5, keys::kLeft, keys::kDown, keys::kEnter});
  h.host.Then([this] {
    EXPECT_TRUE(RunIs(h.Shown(), 21, 10, "New Time:", Attribute(kWhite, kBlue)));
    EXPECT_TRUE(RunIs(h.Shown(), 31, 10, testing::Cp437Text("4·:"), Attribute(kBlack, kLightGrey)));
    EXPECT_EQ(h.host.Cursor(), (platform::TextCursor{32, 10, true}));
  });
  // Clicks must follow the move as well: PM now answers on row 11, and the 4 typed before the move
  // becomes hour 16.
  h.host.Event(InputEvent::Press(48, 11));  // PM, one left and one down
  h.host.Key(keys::kF10);
  ExpectConfirmation();
  Run();
  EXPECT_EQ(h.host.ClockSettings(), (std::vector<TimeOfDay>{{16, 0, 0, 0}}));
}

}  // namespace
}  // namespace ostravander::timectl
