#pragma once

#include "platform/display.h"

namespace ostravander::terminal {

class Terminal;

// The terminal as the host's display, a role object of its own over the one
// terminal: a screen that only draws is handed this alone.
class TerminalDisplay final : public platform::Display {
 public:
  explicit TerminalDisplay(Terminal& terminal) : terminal_(terminal) {}
  void Present(const platform::ScreenCells& cells, const platform::TextCursor& cursor) override;
  bool ShowsLineDrawing() const override;

 private:
  Terminal& terminal_;
};

}  // namespace ostravander::terminal
