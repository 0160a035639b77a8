/*
 * Keeps one process-wide state that the signal handlers share with the program. Arm fills it and
 * then installs the handlers; Disarm restores the terminal and then puts the earlier handlers
 * back. In between, the setters change what the handlers find there, and TakeNoticed collects the
 * flags left for the program.
 */
#include "terminal/terminal_signals.h"

#include <cstring>

#include "terminal/held_signals.h"
#include "terminal/signal_handlers.h"
#include "terminal/signal_roles.h"
#include "terminal/signal_state.h"

namespace ostravander::terminal::signals {

namespace {

// Of a size checked against the room for them.
void KeepRestoreBytes(std::string_view restore_bytes) {
  std::memcpy(state.restore_bytes.data(), restore_bytes.data(), restore_bytes.size());
  state.restore_bytes_size = restore_bytes.size();
}

}  // namespace

std::optional<std::string> Arm(int tty_fd, const termios& saved, std::string_view restore_bytes,
                               int wake_fd) {
  // Both refusals come before any write to the state, so a failed call leaves an earlier arming as
  // it was.
  if (state.armed) return "the terminal is in use by this program already";
  if (restore_bytes.size() > state.restore_bytes.size()) {
    return "the terminal's restore sequence is too long (" +
           std::to_string(restore_bytes.size()) + " bytes; at most " +
           std::to_string(state.restore_bytes.size()) + ")";
  }
  state.tty_fd = tty_fd;
  state.wake_fd = wake_fd;
  state.saved = saved;
  KeepRestoreBytes(restore_bytes);
  state.screen_shown = false;
  state.interrupted = false;
  state.resized = false;
  state.continued = false;
  state.lent = false;
  state.armed = true;
  // Last, since a signal may arrive as soon as its handler is in, and the state must be complete
  // by then.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    const auto i = static_cast<std::size_t>(signal_number);
    state.installed[i] = TakesOver(signal_number);
    if (state.installed[i]) InstallHandler(signal_number, &state.previous[i]);
  }
  return std::nullopt;
}

void Disarm() {
  if (!state.armed) return;
  {
    HeldSignals held;
    RestoreTerminal(Queued::kKept);
    state.armed = false;
  }
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    const auto i = static_cast<std::size_t>(signal_number);
    // Signals that Arm passed over have no action stored to put back.
    if (state.installed[i] && StillInstalled(signal_number)) {
      ::sigaction(signal_number, &state.previous[i], nullptr);
    }
  }
}

// Held, no handler reads them half copied; a fault, which is never held,
// cannot come from the copy.
void UpdateRestoreBytes(std::string_view restore_bytes) {
  if (!state.armed || restore_bytes.size() > state.restore_bytes.size()) return;
  HeldSignals held;
  KeepRestoreBytes(restore_bytes);
}

void SetScreenShown(bool shown) { state.screen_shown = shown; }

void ForgetInterrupt() { state.interrupted = false; }

void SetTerminalLent(bool lent) { state.lent = lent; }

Noticed TakeNoticed() {
  // A separate read and clear could lose a signal landing between them; exchange does both at
  // once, leaving it for the next call.
  return {state.interrupted.exchange(false), state.resized.exchange(false),
          state.continued.exchange(false)};
}

}  // namespace ostravander::terminal::signals
