/*
 * Gives GoogleTest readable text for colours, cells, input events and cursors, leaving the wording
 * to the testing helpers so that all reports read alike.
 */
#include "support/printers.h"

namespace ostravander::platform {

void PrintTo(Attr attr, std::ostream* out) { *out << testing::ColoursOf(attr); }

void PrintTo(const Cell& cell, std::ostream* out) {
  *out << testing::Described(testing::ViewOf(cell));
}

void PrintTo(const InputEvent& event, std::ostream* out) { *out << testing::EventText(event); }

void PrintTo(const TextCursor& cursor, std::ostream* out) {
  *out << "cursor at " << testing::Described(cursor);
}

}  // namespace ostravander::platform
