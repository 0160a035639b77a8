/*
 * Feeds keys and pastes straight to a masked entry field, with no form or event loop between, and
 * checks the value, the cursor column and the tones. The first two tests are tables whose cases
 * each get a new harness and field, so neither text, insert mode nor tones carry over. The last
 * one draws the field with its label, unfocused and then focused, and reads the colours off the
 * shown screen.
 */
#include "toolkit/picture_field.h"

#include <gtest/gtest.h>

#include "support/cp437_text.h"
#include "support/harness.h"

namespace ostravander::toolkit {
namespace {

using enum platform::PcColour;
using platform::Attribute;

namespace keys = ostravander::platform::keys;

struct Case {
  const char* name;
  std::vector<keys::KeyCode> keys;
  // The typed characters alone, without the mask's colons.
  const char* value;
  int cursor_col;  // screen column of the cursor, the field standing at column 1
  // Tones sounded over the whole case: one for each refused key, so "1a 2" gives two, for the
  // letter and the space.
  int tones;
};

// Keys as typed: a string of characters, with extended keys spliced in.
std::vector<keys::KeyCode> K(std::initializer_list<std::variant<const char*, keys::KeyCode>> parts) {
  std::vector<keys::KeyCode> out;
  for (const auto& part : parts) {
    if (const auto* text = std::get_if<const char*>(&part)) {
      // Each character becomes a key of its own: K({"1", keys::kCtrlC, "\x1a"}) gives three codes.
      // The strings used here are plain ASCII; where char is signed, a byte above 0x7F would be
      // converted from a negative value.
      for (const char* c = *text; *c != '\0'; ++c) out.push_back(static_cast<keys::KeyCode>(*c));
    } else {
      out.push_back(std::get<keys::KeyCode>(part));
    }
  }
  return out;
}

// Six characters fill the field. In overtype the cursor then stays on column 8, so the 7 of
// "1234567" replaces the 6 without a tone, while an insertion into a full field is refused with
// one. After "123" and Left the cursor is on the 3, so Backspace takes the 2 and leaves "13" with
// the cursor on column 2.
TEST(PictureFieldTest, EditingKeysKeepTheTypedCharactersWithoutGaps) {
  // Mask positions of "##:##:##" are at columns 1, 2, 4, 5, 7 and 8.
  const Case cases[] = {
      {"typing skips the colons", K({"123"}), "123", 5, 0},
      {"overtype stops at the last position", K({"1234567"}), "123457", 8, 0},
      {"digits, minus and point are taken", K({"-5."}), "-5.", 5, 0},
      {"other characters beep", K({"1a 2"}), "12", 4, 2},
      {"Enter does nothing", K({"1", keys::kEnter}), "1", 2, 0},
      {"control characters beep too", K({"1", keys::kCtrlC, "\x1a"}), "1", 2, 2},
      {"extended keys it does not take are silent", K({"1", keys::kF5, keys::kCtrlF1}), "1", 2, 0},
      {"overtype replaces", K({"123", keys::kLeft, keys::kLeft, "9"}), "193", 4, 0},
      {"Ins inserts", K({"123", keys::kHome, keys::kIns, "9"}), "9123", 2, 0},
      {"Ins again overtypes", K({"123", keys::kHome, keys::kIns, keys::kIns, "9"}), "923", 2, 0},
      {"inserting into a full field beeps",
       K({"123456", keys::kHome, keys::kIns, "9"}), "123456", 1, 1},
      {"Backspace closes the gap", K({"123", keys::kLeft, keys::kBackspace}), "13", 2, 0},
      {"Backspace at the start does nothing", K({"12", keys::kHome, keys::kBackspace}), "12", 1, 0},
      {"Del takes the character under the cursor", K({"123", keys::kHome, keys::kDel}), "23", 1, 0},
      {"Del past the end does nothing", K({"12", keys::kDel}), "12", 4, 0},
      {"Right stops at the first untyped position",
       K({"12", keys::kHome, keys::kRight, keys::kRight, keys::kRight}), "12", 4, 0},
      {"End goes to the first untyped position", K({"12", keys::kHome, keys::kEnd}), "12", 4, 0},
      {"End of a full field is its last position", K({"123456", keys::kHome, keys::kEnd}), "123456", 8, 0},
      {"Left stops at the start", K({"1", keys::kLeft, keys::kLeft}), "1", 1, 0},
      {"Alt+D empties the field", K({"1234", keys::kAltD}), "", 1, 0},
  };
  for (const Case& c : cases) {
    testing::Harness h;
    PictureField field(1, 1, "##:##:##");
    // With the whole screen as surface, the field's own columns are also screen columns.
    FormSurface surface(h.toolkit, Screen::kWholeScreen);
    for (keys::KeyCode key : c.keys) field.OnKey(surface, key);
    EXPECT_EQ(field.ReadFieldValue(), c.value) << c.name;
    field.PlaceCursor(surface);
    // Read from the toolkit's screen and not from the host, so no Present is needed first.
    EXPECT_EQ(h.toolkit.screen().Cursor().col, c.cursor_col) << c.name;
    EXPECT_EQ(static_cast<int>(h.host.Tones().size()), c.tones) << c.name;
    for (const auto& tone : h.host.Tones()) {
      EXPECT_EQ(tone.frequency_hz, 2000) << c.name;
      EXPECT_EQ(tone.duration_ms, 100) << c.name;
    }
  }
}

// A paste is typed as its characters, but for its control characters and
// the mask's colons, which it passes over; one tone for all it refuses.
TEST(PictureFieldTest, APasteIsTypedByTheFieldsRulesAndPressesNoKey) {
  // Control characters are dropped silently here, though typed ones beep. Of "\x1b\t9\x03-\x1b[A"
  // the 9 and the minus are kept, and the "[" and "A" left over from the escape sequence are
  // refused with a single tone. Inserting "987" before "1234" takes 98, which fills the field, and
  // refuses the 7.
  const struct {
    const char* name;
    std::vector<keys::KeyCode> keys_before;
    std::string pasted;
    const char* value;
    int cursor_col;
    int tones;
  } cases[] = {
      {"a line end in it", {}, "1234\r56", "123456", 8, 0},
      {"a time with its colons", {}, "12:30:00\n", "123000", 8, 0},
      {"Esc, Tab and Ctrl+C in it", {}, "\x1b\t9\x03-\x1b[A", "9-", 4, 1},
      {"letters only", {}, "abc", "", 1, 1},
      {"beyond ASCII", {}, "1\xc3\xa4", "1", 2, 1},
      {"Enter, Backspace and Left press nothing", K({"12"}), "\r\x7f\b\x1b[D", "12", 4, 1},
      {"overtypes where the cursor stands", K({"1234", keys::kHome}), "98", "9834", 4, 0},
      {"inserting until the field is full", K({"1234", keys::kHome, keys::kIns}), "987", "981234",
       4, 1},
      {"longer than the field", {}, "12345678", "123458", 8, 0},
  };
  for (const auto& c : cases) {
    testing::Harness h;
    PictureField field(1, 1, "##:##:##");
    FormSurface surface(h.toolkit, Screen::kWholeScreen);
    // Sets the text, cursor and insert mode the paste starts from; none of these keys sounds a
    // tone, so those counted below come from the paste.
    for (keys::KeyCode key : c.keys_before) field.OnKey(surface, key);
    field.OnPaste(surface, c.pasted);
    EXPECT_EQ(field.ReadFieldValue(), c.value) << c.name;
    field.PlaceCursor(surface);
    EXPECT_EQ(h.toolkit.screen().Cursor().col, c.cursor_col) << c.name;
    EXPECT_EQ(static_cast<int>(h.host.Tones().size()), c.tones) << c.name;
  }
}

TEST(PictureFieldTest, ShowsTypedCharactersMaskAndDotsWithItsLabel) {
  testing::Harness h;
  // The text, focus and mask colours all differ, so a part drawn in the wrong one fails the checks
  // below.
  h.toolkit.Colours().entry_field = {.unfocused = Attribute(kBlack, kLightGrey),
                                     .focused = Attribute(kBlue, kLightGrey),
                                     .mask = Attribute(kGreen, kLightGrey),
                                     .inactive = Attribute(kCyan, kLightGrey)};
  h.toolkit.Colours().label = {.text = Attribute(kWhite, kBlue),
                               .focus_text = Attribute(kYellow, kBlue)};
  PictureField field(12, 2, "##:##:##");
  field.SetFieldLabel("New Time:");
  // Positions count from 1 inside the surface: column 12, row 2 lands on screen column 21 + 12 - 1
  // = 32, row 8 + 2 - 1 = 9. The nine characters of the label fill columns 22 to 30, leaving one
  // blank before the field.
  FormSurface surface(h.toolkit, {21, 8, 80, 25});
  field.OnKey(surface, '1');
  field.OnKey(surface, '2');
  field.OnKey(surface, '3');
  field.Draw(surface, false);
  h.toolkit.Present();
  EXPECT_TRUE(testing::RunIs(h.Shown(), 22, 9, "New Time:", Attribute(kWhite, kBlue)));
  EXPECT_TRUE(testing::RunIs(h.Shown(), 32, 9, "12", Attribute(kBlack, kLightGrey)));
  EXPECT_TRUE(testing::RunIs(h.Shown(), 34, 9, ":", Attribute(kGreen, kLightGrey)));
  // Column 36 is the first untyped position and shows a dot; the second colon follows on 37 and
  // the last two dots on 38 and 39.
  EXPECT_TRUE(
      testing::RunIs(h.Shown(), 35, 9, testing::Cp437Text("3·"), Attribute(kBlack, kLightGrey)));
  // The second argument is the focus: it changes the colours of both the label and the entry.
  field.Draw(surface, true);
  h.toolkit.Present();
  EXPECT_TRUE(testing::RunIs(h.Shown(), 22, 9, "New Time:", Attribute(kYellow, kBlue)));
  EXPECT_TRUE(
      testing::RunIs(h.Shown(), 38, 9, testing::Cp437Text("··"), Attribute(kBlue, kLightGrey)));
}

}  // namespace
}  // namespace ostravander::toolkit
