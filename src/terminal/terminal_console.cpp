/*
 * Passes each console call on to the one Terminal behind the role and returns its result
 * unchanged; WriteLine, being protected, is reached through platform::Console.
 */
#include "terminal/terminal_console.h"

#include "terminal/terminal.h"

namespace ostravander::terminal {

void TerminalConsole::RestoreTerminal() { terminal_.RestoreTerminal(); }

bool TerminalConsole::WriteErrorLine(std::string_view text) {
  return terminal_.WriteErrorLine(text);
}

bool TerminalConsole::WriteLine(std::string_view text, platform::ConsoleColour colour) {
  return terminal_.WriteConsoleLine(text, colour);
}

}  // namespace ostravander::terminal
