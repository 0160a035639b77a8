// A press on a window's frame, its shadow or the desktop beside it leaves a
// modal window running; only the close icon's three cells close it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"
#include "toolkit/entry_form.h"
#include "toolkit/form_button.h"
#include "toolkit/form_keys.h"
#include "toolkit/menu_window.h"
#include "toolkit/prompt_box.h"

namespace ostravander::toolkit {
namespace {

using platform::InputEvent;
namespace keys = ostravander::platform::keys;

struct Press {
  const char* where;
  int col;
  int row;
};

// The places on and around a window of area a that must not end it.
std::vector<Press> PressesThatDoNotClose(const Rect& a) {
  const int middle_col = (a.x1 + a.x2) / 2;
  const int middle_row = (a.y1 + a.y2) / 2;
  return {
      {"the bottom border", middle_col, a.y2},
      {"the left border", a.x1, middle_row},
      {"the right border", a.x2, middle_row},
      {"the top left corner", a.x1, a.y1},
      {"the top border left of the close icon", a.x1 + 1, a.y1},
      {"the top border right of the close icon", a.x1 + 5, a.y1},
      {"the bottom right corner", a.x2, a.y2},
      {"the shadow", a.x2 + 1, middle_row},
      {"the desktop", 1, 2},
  };
}

std::vector<Press> CloseIcon(const Rect& a) {
  return {{"the close icon's left bracket", a.x1 + 2, a.y1},
          {"the close mark", a.x1 + 3, a.y1},
          {"the close icon's right bracket", a.x1 + 4, a.y1}};
}

// The close icon acts on the press; the release is then for whatever comes
// next, so a press that closes is scripted alone.
void ScriptPress(platform::HeadlessPlatform& host, const Press& press, bool closes = false) {
  host.Event(InputEvent::Press(press.col, press.row));
  if (!closes) host.Event(InputEvent::Release(press.col, press.row));
}

// The box of the prompt-box test: (24, 10)-(55, 14), Enter gives 21.
EndCode RunPromptBox(const Press& press, bool then_enter) {
  testing::Harness h;
  PromptBox box(h.toolkit, FrameStyle::kSingle, " Ask ");
  box.AppendLine(std::string(30, '.'));
  box.DefineButton(1, " Yes ", 'y', 21);
  ScriptPress(h.host, press, !then_enter);
  if (then_enter) h.host.Key(keys::kEnter);
  return box.ShowModal();
}

TEST(WindowEdgePressTest, APromptBoxEndsOnlyAtItsCloseIcon) {
  const Rect area{24, 10, 55, 14};
  for (const Press& press : PressesThatDoNotClose(area)) {
    EXPECT_EQ(RunPromptBox(press, true), 21) << "a press on " << press.where;
  }
  for (const Press& press : CloseIcon(area)) {
    EXPECT_EQ(RunPromptBox(press, false), kEndCancel) << "a press on " << press.where;
  }
}

TEST(WindowEdgePressTest, AFormEndsOnlyAtItsCloseIcon) {
  const Rect area{20, 7, 60, 14};
  const auto run = [&area](const Press& press, bool then_accept) {
    testing::Harness h;
    FormKeys keys_of_the_form;
    FormButton ok(12, 5, "   OK   ", kEndAccept);
    EntryForm form(h.toolkit);
    form.window().SetWindowArea(area.x1, area.y1, area.x2, area.y2, FrameStyle::kSingle);
    form.AddFormItem(keys_of_the_form);
    form.AddFormItem(ok);
    form.window().DrawWindow();
    ScriptPress(h.host, press, !then_accept);
    if (then_accept) h.host.Key(keys::kF10);
    return form.RunForm();
  };
  for (const Press& press : PressesThatDoNotClose(area)) {
    EXPECT_EQ(run(press, true), kEndAccept) << "a press on " << press.where;
  }
  for (const Press& press : CloseIcon(area)) {
    EXPECT_EQ(run(press, false), kEndCancel) << "a press on " << press.where;
  }
}

// A menu that may not be left without a choice: no press anywhere ends it.
TEST(WindowEdgePressTest, AMenuWithoutEscapeEndsOnlyWithAChoice) {
  testing::Harness probe;
  MenuWindow laid_out(probe.toolkit);
  const auto fill = [](MenuWindow& menu) {
    menu.AddMenuItem("First", 1, 0, "");
    menu.AddMenuText("-");
    menu.AddMenuItem("Last", 3, 0, "");
    menu.SetMenuPosition(20, 5);
    menu.SetCloseIcon(false);
    menu.SetEscapeAllowed(false);
    menu.SetMenuFrame(FrameStyle::kSingle, " Menu ");
  };
  fill(laid_out);
  probe.host.Key(keys::kEnter);
  ASSERT_EQ(laid_out.ChooseItem(), 1);
  const Rect area = laid_out.window().Area();

  std::vector<Press> presses = PressesThatDoNotClose(area);
  presses.push_back({"the separator", (area.x1 + area.x2) / 2, area.y1 + 2});
  for (const Press& press : presses) {
    testing::Harness h;
    MenuWindow menu(h.toolkit);
    fill(menu);
    ScriptPress(h.host, press);
    h.host.Key(keys::kEsc);  // not allowed: does nothing
    h.host.Key(keys::kEnter);
    EXPECT_EQ(menu.ChooseItem(), 1) << "a press on " << press.where;
  }
}

}  // namespace
}  // namespace ostravander::toolkit
