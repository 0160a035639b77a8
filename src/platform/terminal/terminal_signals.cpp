#include "platform/terminal/terminal_signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/terminal/terminal_io.h"

namespace ostravander::platform::terminal_signals {

namespace {

void OnInterrupt(int signal_number);
void OnResize(int signal_number);
void OnContinue(int signal_number);
void OnStop(int signal_number);
void OnEnd(int signal_number);

struct Handler {
  int signal_number;
  void (*handler)(int);
  unsigned flags;
  bool holdable;  // a crash cannot wait: holding it back would only kill the process
};

// SA_RESETHAND: the handlers that end the process re-raise their signal, and
// it then takes its default course.
constexpr std::array<Handler, 12> kHandlers = {{
    {SIGINT, OnInterrupt, SA_RESTART, true},
    {SIGWINCH, OnResize, SA_RESTART, true},
    {SIGCONT, OnContinue, SA_RESTART, true},
    {SIGTSTP, OnStop, SA_RESTART, true},
    {SIGTERM, OnEnd, SA_RESETHAND, true},
    {SIGHUP, OnEnd, SA_RESETHAND, true},
    {SIGQUIT, OnEnd, SA_RESETHAND, true},
    {SIGSEGV, OnEnd, SA_RESETHAND, false},
    {SIGABRT, OnEnd, SA_RESETHAND, false},
    {SIGBUS, OnEnd, SA_RESETHAND, false},
    {SIGFPE, OnEnd, SA_RESETHAND, false},
    {SIGILL, OnEnd, SA_RESETHAND, false},
}};

struct SignalState {
  std::atomic<bool> armed{false};
  int tty_fd = -1;
  int wake_fd = -1;
  termios saved{};
  std::atomic<bool> screen_shown{false};
  std::array<char, 128> restore{};
  std::size_t restore_size = 0;
  std::atomic<bool> interrupted{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  std::array<struct sigaction, kHandlers.size()> previous{};
};
static_assert(std::atomic<bool>::is_always_lock_free, "signal handlers need lock-free flags");

// The one piece of global state: signal handlers can reach nothing else.
SignalState state;

class ErrnoKept {
 public:
  ErrnoKept() : saved_(errno) {}
  ~ErrnoKept() { errno = saved_; }
  ErrnoKept(const ErrnoKept&) = delete;
  ErrnoKept& operator=(const ErrnoKept&) = delete;

 private:
  int saved_;
};

void Wake() noexcept {
  const char byte = 0;
  if (::write(state.wake_fd, &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
}

void Install(int signal_number, void (*handler)(int), unsigned flags,
             struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = static_cast<int>(flags);
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, previous);
}

void OnInterrupt(int) {
  ErrnoKept kept;
  state.interrupted = true;
  Wake();
}

void OnResize(int) {
  ErrnoKept kept;
  state.resized = true;
  Wake();
}

void OnContinue(int) {
  ErrnoKept kept;
  state.continued = true;
  Wake();
}

// Gives the terminal back, then stops as the signal would have; the program
// goes on from here when it is continued and sets the terminal up again. The
// kernel drops a stop aimed at an orphaned process group (a program started
// as the first process of its session), so raise may return without any stop:
// the terminal is taken back then as well.
void OnStop(int signal_number) {
  ErrnoKept kept;
  Restore();
  Install(signal_number, SIG_DFL, 0, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(signal_number);
  Install(signal_number, OnStop, SA_RESTART, nullptr);
  state.continued = true;
  Wake();
}

void OnEnd(int signal_number) {
  Restore();
  ::raise(signal_number);
}

sigset_t HoldableSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const Handler& entry : kHandlers) {
    if (entry.holdable) sigaddset(&set, entry.signal_number);
  }
  return set;
}

}  // namespace

bool Arm(int tty_fd, const termios& saved, std::string_view restore, int wake_fd) {
  if (state.armed || restore.size() > state.restore.size()) return false;
  state.tty_fd = tty_fd;
  state.wake_fd = wake_fd;
  state.saved = saved;
  std::memcpy(state.restore.data(), restore.data(), restore.size());
  state.restore_size = restore.size();
  state.screen_shown = false;
  state.interrupted = false;
  state.resized = false;
  state.continued = false;
  state.armed = true;
  for (std::size_t i = 0; i < kHandlers.size(); ++i) {
    Install(kHandlers[i].signal_number, kHandlers[i].handler, kHandlers[i].flags,
            &state.previous[i]);
  }
  return true;
}

void Release() {
  if (!state.armed) return;
  {
    HeldSignals held;
    Restore();
    state.armed = false;
  }
  for (std::size_t i = 0; i < kHandlers.size(); ++i) {
    ::sigaction(kHandlers[i].signal_number, &state.previous[i], nullptr);
  }
}

void Restore() noexcept {
  if (!state.armed) return;
  if (state.screen_shown.exchange(false)) {
    WriteAll(state.tty_fd, state.restore.data(), state.restore_size);
  }
  ::tcsetattr(state.tty_fd, TCSADRAIN, &state.saved);
}

void SetScreenShown(bool shown) { state.screen_shown = shown; }

Pending TakePending() {
  return {state.interrupted.exchange(false), state.resized.exchange(false),
          state.continued.exchange(false)};
}

HeldSignals::HeldSignals() {
  const sigset_t holdable = HoldableSignals();
  ::sigprocmask(SIG_BLOCK, &holdable, &previous_);
}

HeldSignals::~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace ostravander::platform::terminal_signals
