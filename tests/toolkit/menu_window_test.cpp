#include "toolkit/menu_window.h"

#include <gtest/gtest.h>

#include <string>

#include "support/backdrop.h"
#include "support/cp437_text.h"
#include "support/harness.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

namespace {

using enum platform::PcColour;
using platform::Attribute;

// A menu moved onto the row of its hint: the hint is written beneath the
// window, so the window stays whole, and it shows when the window moves off.
TEST(MenuWindowTest, AHintUnderTheMovedMenuIsWrittenBeneathIt) {
  testing::Harness h;
  testing::DrawBackdrop(h.toolkit);
  h.toolkit.SetDesktopArea(Screen::kWholeScreen);  // menus may go over the status bar
  MenuWindow menu(h.toolkit);
  menu.AddMenuItem("First", 1, 0, "the first hint, long enough");  // columns 13 to 39
  menu.AddMenuItem("Second", 2, 0, "short");
  menu.SetMenuPosition(20, 20);  // columns 20 to 31, rows 20 to 23; shadow in 32 and 33
  menu.SetHintPosition(13, 25);
  const std::string bottom_border = testing::Cp437Text("└──────────┘");
  const std::string short_hint = "short" + std::string(22, ' ');

  h.host.Keys({keys::kCtrlF5, keys::kDown, keys::kDown, keys::kEnter, keys::kDown});
  h.host.Then([&] {
    EXPECT_EQ(h.host.RowText(25, 20, 31), bottom_border);
    EXPECT_EQ(h.host.RowText(25, 13, 19), "short  ");
    EXPECT_EQ(h.host.At(32, 25),
              (platform::Cell{' ', Attribute(kDarkGrey)}));  // the shadow shows through
    EXPECT_EQ(h.host.RowText(25, 34, 39), std::string(6, ' '));
  });
  h.host.Keys({keys::kCtrlF5, keys::kUp, keys::kUp, keys::kUp, keys::kEnter});
  h.host.Then([&] {
    EXPECT_EQ(h.host.RowText(25, 13, 39), short_hint);
    for (int col = 13; col <= 39; ++col)
      EXPECT_EQ(h.host.At(col, 25).attr, Attribute(kBlack, kLightGrey)) << col;
  });
  h.host.Key(keys::kEnter);
  EXPECT_EQ(menu.ChooseItem(), 2);
  EXPECT_TRUE(h.host.ScriptDone());
}

// Lines 1 and 3 can be chosen, with codes 1 and 3; line 2 is a separator.
void AddFirstSeparatorAndLast(MenuWindow& menu) {
  menu.AddMenuItem("First", 1, 0, "");
  menu.AddMenuText("-");
  menu.AddMenuItem("Last", 3, 0, "");
}

// Between two choices, the current line is set again: only a line that can be
// chosen becomes current, and the highlight goes with it.
TEST(MenuWindowTest, ALineSetCurrentBetweenChoicesIsOneThatCanBeChosen) {
  struct Case {
    const char* name;
    int line;
    std::uint16_t chosen_by_enter;
  };
  const Case cases[] = {
      {"line 0", 0, 1},          {"before the first line", -1, 1}, {"past the last line", 4, 1},
      {"the separator", 2, 1},   {"the last line", 3, 3},
  };
  for (const Case& c : cases) {
    testing::Harness h;
    MenuWindow menu(h.toolkit);
    AddFirstSeparatorAndLast(menu);
    h.host.Key(keys::kEnter);
    ASSERT_EQ(menu.ChooseItem(), 1) << c.name;
    const Rect area = menu.window().Area();
    const auto text_attr = [&](int line) {
      h.toolkit.Present();
      const int row = area.y1 + line;
      return h.host.At(static_cast<int>(h.host.RowText(row).find_first_of("FL")) + 1, row).attr;
    };
    const Attr highlighted = text_attr(1);
    const Attr plain = text_attr(3);

    menu.SetCurrentItem(c.line);
    EXPECT_EQ(text_attr(c.chosen_by_enter), highlighted) << c.name;
    EXPECT_EQ(text_attr(c.chosen_by_enter == 1 ? 3 : 1), plain) << c.name;
    h.host.Key(keys::kEnter);
    EXPECT_EQ(menu.ChooseItem(), c.chosen_by_enter) << c.name;
  }
}

// Before the menu is first shown the line set current is kept as it is, and
// the menu opens on it if it can be chosen, on the first line if not.
TEST(MenuWindowTest, ALineSetCurrentBeforeTheMenuIsShownIsTheOneItOpensOn) {
  const struct {
    int line;
    std::uint16_t chosen_by_enter;
  } cases[] = {{3, 3}, {2, 1}};
  for (const auto& c : cases) {
    testing::Harness h;
    MenuWindow menu(h.toolkit);
    AddFirstSeparatorAndLast(menu);
    menu.SetCurrentItem(c.line);
    h.host.Key(keys::kEnter);
    EXPECT_EQ(menu.ChooseItem(), c.chosen_by_enter) << "line " << c.line << " set current";
  }
}

// A separator is a single line that meets a single or a double side with its
// own tee, and runs on to the window's edges where there is no frame.
// The terminal lost the release of a press on a line (it shrank under the
// screen meanwhile): the highlight stays where the pointer took it, nothing
// is chosen, and the keys work at once. The wheel does nothing here.
TEST(MenuWindowTest, APressWhoseReleaseIsLostChoosesNothing) {
  testing::Harness h;
  MenuWindow menu(h.toolkit);
  menu.AddMenuItem("First", 1, 0, "");
  menu.AddMenuItem("Second", 2, 0, "");
  menu.AddMenuItem("Third", 3, 0, "");
  menu.AddMenuItem("Fourth", 4, 0, "");
  menu.SetMenuPosition(10, 5);  // lines on rows 6 to 9, from column 13
  h.host.Event(platform::InputEvent::Press(14, 6))
      .Event(platform::InputEvent::Motion(14, 7))
      .Event(platform::InputEvent::MouseLost())
      .Event(platform::InputEvent::Motion(14, 9))
      .Event(platform::InputEvent::WheelDown(14, 7))
      .Keys({keys::kDown, keys::kEnter});
  EXPECT_EQ(menu.ChooseItem(), 3);
  EXPECT_TRUE(h.host.ScriptDone());
}

TEST(MenuWindowTest, SeparatorsMeetTheFrameOfEachStyle) {
  struct Case {
    FrameStyle style;
    int row;
    int x2;
    std::string separator;
  };
  const Case cases[] = {
      {FrameStyle::kSingle, 7, 30, testing::Cp437Text("├─────────┤")},
      {FrameStyle::kDouble, 7, 30, testing::Cp437Text("╟─────────╢")},
      {FrameStyle::kBlanks, 6, 28, testing::Cp437Text("─────────")},
  };
  for (const Case& c : cases) {
    testing::Harness h;
    MenuWindow menu(h.toolkit);
    menu.AddMenuItem("First", 1, 0, "");
    menu.AddMenuText("-");
    menu.AddMenuItem("Last", 2, 0, "");
    menu.SetMenuFrame(c.style, "");
    menu.SetMenuPosition(20, 5);
    h.host.Then([&] { EXPECT_EQ(h.host.RowText(c.row, 20, c.x2), c.separator); });
    h.host.Key(keys::kEnter);
    EXPECT_EQ(menu.ChooseItem(), 1);
    EXPECT_TRUE(h.host.ScriptDone());
  }
}

// Lines "First", "-" and "Last" at (20, 5): framed, columns 20 to 30 and rows
// 5 to 9, the lines on rows 6 to 8 from column 21 to 29; without a frame,
// columns 20 to 28 and rows 5 to 7, the lines from edge to edge. A press and
// release on a line chooses it, anywhere else nothing (Esc ends the choice).
TEST(MenuWindowTest, ALineTakesClicksFromItsFirstColumnToItsLastAndNoFurther) {
  struct Case {
    const char* where;
    FrameStyle style;
    int col;
    int row;
    EndCode chosen;
  };
  constexpr EndCode kScriptRanOut = 0xFFFF;
  const Case cases[] = {
      {"the first column of the first line", FrameStyle::kSingle, 21, 6, 1},
      {"the last column of the first line", FrameStyle::kSingle, 29, 6, 1},
      {"the left border", FrameStyle::kSingle, 20, 6, kEndNoChoice},
      {"the right border", FrameStyle::kSingle, 30, 6, kEndNoChoice},
      {"the last column of the last line", FrameStyle::kSingle, 29, 8, 3},
      {"the separator", FrameStyle::kSingle, 25, 7, kEndNoChoice},
      {"the top border", FrameStyle::kSingle, 25, 5, kEndNoChoice},
      {"the bottom border", FrameStyle::kSingle, 25, 9, kEndNoChoice},
      {"the first column, unframed", FrameStyle::kBlanks, 20, 5, 1},
      {"the last column, unframed", FrameStyle::kBlanks, 28, 5, 1},
      {"one before the first column, unframed", FrameStyle::kBlanks, 19, 5, kEndNoChoice},
      {"one past the last column, unframed", FrameStyle::kBlanks, 29, 5, kEndNoChoice},
      {"the last line, unframed", FrameStyle::kBlanks, 28, 7, 3},
      {"the row above the first line, unframed", FrameStyle::kBlanks, 24, 4, kEndNoChoice},
      {"the row below the last line, unframed", FrameStyle::kBlanks, 24, 8, kEndNoChoice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    platform::HeadlessPlatform host;
    Toolkit toolkit(host, host, host, host);
    MenuWindow menu(toolkit);
    AddFirstSeparatorAndLast(menu);
    menu.SetMenuFrame(c.style, "");
    menu.SetCloseIcon(false);
    menu.SetMenuPosition(20, 5);
    host.Click(c.col, c.row).Key(keys::kEsc);
    EndCode chosen = kScriptRanOut;
    try {
      chosen = menu.ChooseItem();
    } catch (const platform::ScriptEnded&) {
    }
    EXPECT_EQ(chosen, c.chosen);
  }
}

// A menu destroyed and filled again is laid out for its new lines.
TEST(MenuWindowTest, AMenuDestroyedRestoresTheScreenAndIsLaidOutAnewForNewLines) {
  testing::Harness h;
  testing::DrawBackdrop(h.toolkit);
  h.toolkit.Present();
  const platform::ScreenCells before = h.Shown();
  MenuWindow menu(h.toolkit);
  menu.AddMenuItem("A", 1, 0, "");
  menu.SetMenuPosition(20, 5);
  h.host.Key(keys::kEnter);
  ASSERT_EQ(menu.ChooseItem(), 1);
  menu.DestroyMenu();
  h.toolkit.Present();
  EXPECT_TRUE(testing::SameScreen(before, h.Shown()));
  EXPECT_EQ(h.toolkit.ShownWindows(), 0);

  menu.AddMenuItem("A much longer line", 2, 0, "");
  menu.AddMenuItem("B", 3, 0, "");
  h.host.Then([&] {
    const Rect& area = menu.window().Area();
    EXPECT_EQ(area.x2 - area.x1 + 1, 18 + 4 + 2);
    EXPECT_EQ(area.y2 - area.y1 + 1, 2 + 2);
  });
  h.host.Key(keys::kEnter);
  EXPECT_EQ(menu.ChooseItem(), 2);
  menu.DestroyMenu();
  h.toolkit.Present();
  EXPECT_TRUE(testing::SameScreen(before, h.Shown()));
}

// A line chosen by its hotkey becomes the current one, highlighted when the
// menu is shown again and chosen by Enter there.
TEST(MenuWindowTest, ALineChosenByItsHotkeyStaysCurrent) {
  testing::Harness h;
  MenuWindow menu(h.toolkit);
  menu.AddMenuItem("~F~irst", 1, 'f', "");
  menu.AddMenuItem("~S~econd", 2, 's', "");
  menu.AddMenuItem("~T~hird", 3, 't', "");
  menu.SetMenuPosition(20, 5);
  h.host.Key('t');
  EXPECT_EQ(menu.ChooseItem(), 3);
  EXPECT_EQ(menu.CurrentItem(), 3);
  h.host.Key(keys::kEnter);
  EXPECT_EQ(menu.ChooseItem(), 3);
}

}  // namespace
}  // namespace ostravander::toolkit
