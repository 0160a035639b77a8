#pragma once

#include <optional>
#include <string_view>

#include "platform/pc_colour.h"

namespace ostravander::platform {

// Colours of a line written to standard output: a PC attribute, foreground
// and background, on its text alone and not the rest of its row; or the
// terminal's own colours.
using ConsoleColour = std::optional<Attr>;

// The plain console the program starts and ends on: standard output, and
// standard error for what the user must still be told.
class Console {
 public:
  virtual ~Console() = default;
  // Gives the user's screen back as it was before the program started: after
  // this, only standard output lines follow. Safe to call more than once.
  virtual void RestoreTerminal() = 0;
  // Writes one line to standard output, followed by a line end; whether it
  // got out whole.
  bool WriteConsoleLine(std::string_view text, ConsoleColour colour = std::nullopt) {
    return WriteLine(text, colour);
  }
  // Writes one line to standard error, followed by a line end; whether it
  // got out whole.
  virtual bool WriteErrorLine(std::string_view text) = 0;

 protected:
  virtual bool WriteLine(std::string_view text, ConsoleColour colour) = 0;
};

}  // namespace ostravander::platform
