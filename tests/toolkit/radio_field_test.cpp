/*
 * Sends keys straight to a field of three choices and checks which one is selected, keeping apart
 * the bar, which the arrow keys move, and the selection, which a hotkey or Space changes.
 */
#include "toolkit/radio_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/harness.h"

namespace ostravander::toolkit {
namespace {

namespace keys = ostravander::platform::keys;

// Three choices, the second without a hotkey; the first selected.
TEST(RadioFieldTest, AHotkeySelectsItsChoiceAndOtherKeysLeaveTheSelection) {
  struct Case {
    const char* name;
    std::vector<keys::KeyCode> keys;
    int selected;
  };
  // The first choice starts selected, so 'a' is tried after 'z', where it has something to change.
  // Likewise 'x' after 'z' must leave 3, not fall back to 1.
  const Case cases[] = {
      {"the last choice's hotkey", {'z'}, 3},
      {"the first choice's, after the last's", {'z', 'a'}, 1},
      {"a key that is no hotkey", {'x'}, 1},
      {"a key that is no hotkey, after a hotkey", {'z', 'x'}, 3},
      {"the bar moved, then a key that is no hotkey", {keys::kDown, 'x'}, 1},
      {"the bar moved and Space", {keys::kDown, keys::kSpace}, 2},
  };
  for (const Case& c : cases) {
    testing::Harness h;
    RadioField field(1, 1, 10, 3, "");
    field.AddChoice("Alpha", 'a', true);
    // With no hotkey, this choice is reached by moving the bar: Down alone leaves the selection at
    // 1, and Space then makes it 2.
    field.AddChoice("Beta", 0, false);
    field.AddChoice("Zeta", 'z', false);
    FormSurface surface(h.toolkit, Screen::kWholeScreen);
    for (keys::KeyCode key : c.keys) field.OnKey(surface, key);
    EXPECT_EQ(field.ReadChoice(), c.selected) << c.name;
  }
}

}  // namespace
}  // namespace ostravander::toolkit
