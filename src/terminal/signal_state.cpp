#include "terminal/signal_state.h"

#include <unistd.h>

#include "terminal/write_all.h"

namespace ostravander::terminal::signals {

SignalState state;

namespace {

// A terminal that has stopped reading (a hung ssh session, a stopped
// emulator) holds the restore behind the frames queued for it until the
// write gives up, and none of it gets out. Those frames are of a screen
// being left: thrown away, they let the restore through at once. A program
// asked to end does so first; elsewhere the queue goes only once the write
// has run out of patience, so that a terminal that is merely slow misses
// nothing.
void WriteRestoreBytes(Queued queued) noexcept {
  const bool discarded = queued == Queued::kDiscarded;
  if (discarded) ::tcflush(state.tty_fd, TCOFLUSH);
  if (WriteAll(state.tty_fd, state.restore_bytes.data(), state.restore_bytes_size) ||
      discarded) {
    return;
  }
  ::tcflush(state.tty_fd, TCOFLUSH);
  WriteAll(state.tty_fd, state.restore_bytes.data(), state.restore_bytes_size);
}

}  // namespace

// The restore is done once it is written: every path that writes it holds
// back the endings that could come meanwhile, and an ending finds it still
// due should a fault cut it short.
void RestoreTerminal(Queued queued) noexcept {
  if (!state.armed) return;
  if (state.screen_shown) {
    WriteRestoreBytes(queued);
    state.screen_shown = false;
  }
  // At once, not after the output drains, which a terminal that has stopped
  // reading never lets happen. The raw settings leave output processing as
  // it was, so the bytes still queued come out the same either way.
  ::tcsetattr(state.tty_fd, TCSANOW, &state.saved);
}

}  // namespace ostravander::terminal::signals
