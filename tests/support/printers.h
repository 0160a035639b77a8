#pragma once

#include <ostream>
#include <string>

#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/pc_colour.h"
#include "platform/text_screen.h"
#include "support/screen_diff.h"

// What a failing test prints: colours by name, keys by name, cells as their
// glyph and colours.
namespace ostravander::testing {

// "F10", "Ctrl+PgDn", "Alt+D", "'a'", "Ctrl+A"; the number of a code that
// names no key.
std::string KeyName(keys::KeyCode code);
// "Key(Ctrl+F5)", "Press(10,5)", "Break"
std::string EventText(const platform::InputEvent& event);

}  // namespace ostravander::testing

// GoogleTest finds these beside the types they print.
namespace ostravander::platform {
void PrintTo(Attr attr, std::ostream* out);
void PrintTo(const Cell& cell, std::ostream* out);
void PrintTo(const InputEvent& event, std::ostream* out);
void PrintTo(const TextCursor& cursor, std::ostream* out);
}  // namespace ostravander::platform
