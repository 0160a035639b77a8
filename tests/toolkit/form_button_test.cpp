#include "toolkit/form_button.h"

#include <gtest/gtest.h>

#include "support/backdrop.h"
#include "support/harness.h"
#include "toolkit/entry_form.h"
#include "toolkit/form_keys.h"

namespace ostravander::toolkit {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using testing::RunIs;
using testing::SameScreen;
namespace keys = ostravander::platform::keys;

constexpr EndCode kPressed = 31;

// The letter a caption marks with "~" presses its button, in either case,
// while it has the focus. A caption that marks none has no hotkey: neither
// its first letter nor the blank it starts with, as the Time Control
// Window's "   OK   " does, where Space would otherwise accept the form.
// A key that presses nothing leaves the form as it was, the button focused.
TEST(FormButtonTest, OnlyTheLetterItsCaptionMarksPressesIt) {
  const struct {
    const char* caption;
    const char* shown;
    keys::KeyCode key;
    bool presses;
  } cases[] = {
      {"~R~etry", "Retry", 'r', true},
      {"~R~etry", "Retry", 'R', true},
      {"Re~t~ry", "Retry", 't', true},
      {"Re~t~ry", "Retry", 'r', false},
      {"Retry", "Retry", 'r', false},
      {"Retry", "Retry", 'R', false},
      {" Cancel ", " Cancel ", keys::kSpace, false},
      {"   OK   ", "   OK   ", keys::kSpace, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + ", key " + std::to_string(c.key));
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    FormKeys keys_of_the_form;
    FormButton button(2, 2, c.caption, kPressed);
    EntryForm form(h.toolkit);
    form.window().SetWindowArea(20, 7, 60, 14, FrameStyle::kSingle);
    form.AddFormItem(keys_of_the_form);
    form.AddFormItem(button);
    form.window().DrawWindow();
    platform::ScreenCells before{};
    h.host.Then([&] { before = h.Shown(); });
    h.host.Key(c.key);
    if (!c.presses) {
      h.host.Then([&] {
        EXPECT_TRUE(SameScreen(before, h.Shown()));
        EXPECT_TRUE(RunIs(h.Shown(), 22, 9, c.shown, std::nullopt));
        EXPECT_EQ(h.Shown()[platform::CellIndex(22, 9)].attr, Attribute(kWhite, kGreen))
            << "the focus colours";
      });
      h.host.Key(keys::kEsc);
    }
    EXPECT_EQ(form.RunForm(), c.presses ? kPressed : kEndCancel);
  }
}

}  // namespace
}  // namespace ostravander::toolkit
