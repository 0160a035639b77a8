/*
 * Hands frames to the Terminal; the bodies sit here because terminal.h holds this role by value
 * and needs its header first.
 */
#include "terminal/terminal_display.h"

#include "terminal/terminal.h"

namespace ostravander::terminal {

void TerminalDisplay::Present(const platform::ScreenCells& cells,
                              const platform::TextCursor& cursor) {
  terminal_.Present(cells, cursor);
}

bool TerminalDisplay::ShowsLineDrawing() const { return terminal_.ShowsLineDrawing(); }

}  // namespace ostravander::terminal
