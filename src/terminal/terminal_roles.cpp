/*
 * Passes each role's calls straight on to the one Terminal it refers to, and hands back what that
 * returns; the roles keep no state of their own, so the Terminal must outlive them.
 */
#include "terminal/terminal_roles.h"

#include "terminal/terminal.h"

namespace ostravander::terminal {

void TerminalDisplay::Present(const platform::ScreenCells& cells,
                              const platform::TextCursor& cursor) {
  terminal_.Present(cells, cursor);
}

bool TerminalDisplay::ShowsLineDrawing() const { return terminal_.ShowsLineDrawing(); }

std::optional<platform::InputEvent> TerminalInput::NextEvent(std::chrono::milliseconds timeout) {
  return terminal_.NextEvent(timeout);
}

bool TerminalInput::WaitUntil(const Condition& done, std::chrono::milliseconds timeout) {
  return terminal_.WaitUntil(done, timeout);
}

void TerminalInput::DrainInput() { terminal_.DrainInput(); }

void TerminalSound::Tone(int frequency_hz, int duration_ms) {
  terminal_.Tone(frequency_hz, duration_ms);
}

// Reaches the same Terminal that the display and input roles use, not something the console holds
// for itself.
void TerminalConsole::RestoreTerminal() { terminal_.RestoreTerminal(); }

bool TerminalConsole::WriteErrorLine(std::string_view text) {
  return terminal_.WriteErrorLine(text);
}

// Protected in this class, so callers come in through the Console base.
bool TerminalConsole::WriteLine(std::string_view text, platform::ConsoleColour colour) {
  return terminal_.WriteConsoleLine(text, colour);
}

int TerminalLender::TerminalFd() const { return terminal_.TerminalFd(); }

void TerminalLender::LendTerminal(std::function<void()> lent) {
  // The callback is this call's own copy and is given away here: lent must not be used after this
  // line.
  terminal_.LendTerminal(std::move(lent));
}

void TerminalLender::TakeTerminalBack() { terminal_.TakeTerminalBack(); }

}  // namespace ostravander::terminal
