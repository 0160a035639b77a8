/*
 * Relays the loan to the Terminal, which keeps its state; the callback is taken by value and moved
 * on, not copied again.
 */
#include "terminal/terminal_lender.h"

#include <utility>

#include "terminal/terminal.h"

namespace ostravander::terminal {

int TerminalLender::TerminalFd() const { return terminal_.TerminalFd(); }

void TerminalLender::LendTerminal(std::function<void()> lent) {
  terminal_.LendTerminal(std::move(lent));
}

void TerminalLender::TakeTerminalBack() { terminal_.TakeTerminalBack(); }

}  // namespace ostravander::terminal
