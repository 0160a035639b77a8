/*
 * Forwards input calls to the Terminal, whose waits run the event loop themselves, so NextEvent
 * and WaitUntil do not belong inside a loop callback.
 */
#include "terminal/terminal_input.h"

#include "terminal/terminal.h"

namespace ostravander::terminal {

std::optional<platform::InputEvent> TerminalInput::NextEvent(std::chrono::milliseconds timeout) {
  return terminal_.NextEvent(timeout);
}

bool TerminalInput::WaitUntil(const Condition& done, std::chrono::milliseconds timeout) {
  return terminal_.WaitUntil(done, timeout);
}

void TerminalInput::DrainInput() { terminal_.DrainInput(); }

}  // namespace ostravander::terminal
