#pragma once

#include <ostream>
#include <string>

#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/pc_colour.h"
#include "platform/text_screen.h"
#include "support/event_names.h"
#include "support/screen_diff.h"

// What a failing test prints: colours by name, keys by name, cells as their
// glyph and colours.
namespace ostravander::testing {


}  // namespace ostravander::testing

// GoogleTest finds these beside the types they print.
namespace ostravander::platform {
void PrintTo(Attr attr, std::ostream* out);
void PrintTo(const Cell& cell, std::ostream* out);
void PrintTo(const InputEvent& event, std::ostream* out);
void PrintTo(const TextCursor& cursor, std::ostream* out);
}  // namespace ostravander::platform
