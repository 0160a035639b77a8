#include "terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "terminal/terminal_io.h"

namespace ostravander::platform::terminal_signals {

namespace {

// What happens to the bytes still queued for the terminal when the restore
// is written.
enum class Queued { kKept, kDiscarded };

void OnInterrupt(int signal_number);
void OnResize(int signal_number);
void OnContinue(int signal_number);
void OnStop(int signal_number);
void OnEnd(int signal_number, siginfo_t* info, void* context);

struct Handler {
  int signal_number;
  void (*handler)(int);  // nullptr: OnEnd, which gives the signal its previous course
  bool holdable;  // a crash cannot wait: holding it back would only kill the process
};

constexpr std::array<Handler, 12> kHandlers = {{
    {SIGINT, OnInterrupt, true},
    {SIGWINCH, OnResize, true},
    {SIGCONT, OnContinue, true},
    {SIGTSTP, OnStop, true},
    {SIGTERM, nullptr, true},
    {SIGHUP, nullptr, true},
    {SIGQUIT, nullptr, true},
    {SIGSEGV, nullptr, false},
    {SIGABRT, nullptr, false},
    {SIGBUS, nullptr, false},
    {SIGFPE, nullptr, false},
    {SIGILL, nullptr, false},
}};

struct SignalState {
  std::atomic<bool> armed{false};
  int tty_fd = -1;
  int wake_fd = -1;
  termios saved{};
  std::atomic<bool> screen_shown{false};
  std::atomic<bool> lent{false};
  std::array<char, 128> restore{};
  std::size_t restore_size = 0;
  std::atomic<bool> interrupted{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  std::array<struct sigaction, kHandlers.size()> previous{};
  std::array<bool, kHandlers.size()> installed{};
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

// A terminal that has stopped reading (a hung ssh session, a stopped
// emulator) holds the restore behind the frames queued for it until the
// write gives up, and none of it gets out. Those frames are of a screen
// being left: thrown away, they let the restore through at once. A program
// asked to end does so first; elsewhere the queue goes only once the write
// has run out of patience, so that a terminal that is merely slow misses
// nothing.
void WriteRestore(Queued queued) noexcept {
  const bool discarded = queued == Queued::kDiscarded;
  if (discarded) ::tcflush(state.tty_fd, TCOFLUSH);
  if (WriteAll(state.tty_fd, state.restore.data(), state.restore_size) || discarded) return;
  ::tcflush(state.tty_fd, TCOFLUSH);
  WriteAll(state.tty_fd, state.restore.data(), state.restore_size);
}

void RestoreTerminal(Queued queued) noexcept {
  if (!state.armed) return;
  if (state.screen_shown.exchange(false)) WriteRestore(queued);
  // At once, not after the output drains, which a terminal that has stopped
  // reading never lets happen. The raw settings leave output processing as
  // it was, so the bytes still queued come out the same either way.
  ::tcsetattr(state.tty_fd, TCSANOW, &state.saved);
}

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

// The signals that ask the program to end, from outside.
constexpr std::array<int, 3> kEndRequests = {SIGTERM, SIGHUP, SIGQUIT};

bool IsEndRequest(int signal_number) {
  return std::find(kEndRequests.begin(), kEndRequests.end(), signal_number) != kEndRequests.end();
}

// While one ending gives the terminal back, a request to end that comes
// meanwhile waits: run at once, it would find the restore under way, skip
// it and end the program with the restore cut short.
void InstallOnEnd(int signal_number, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_sigaction = OnEnd;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int end_request : kEndRequests) sigaddset(&action.sa_mask, end_request);
  ::sigaction(signal_number, &action, previous);
}

bool IsFault(int signal_number) {
  return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
         signal_number == SIGILL;
}

// Whether the handler Arm installed for entry is in its place still: one
// that someone installed since is theirs to keep.
bool StillInstalled(const Handler& entry) {
  struct sigaction current {};
  if (::sigaction(entry.signal_number, nullptr, &current) != 0) return false;
  const bool with_info = (current.sa_flags & SA_SIGINFO) != 0;
  if (entry.handler == nullptr) return with_info && current.sa_sigaction == OnEnd;
  return !with_info && current.sa_handler == entry.handler;
}

// A user who ran the program with a signal ignored (nohup, a background job)
// keeps it ignored.
bool WasIgnored(int signal_number) {
  struct sigaction current {};
  return ::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN &&
         (current.sa_flags & SA_SIGINFO) == 0 && !IsFault(signal_number);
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

// From inside the signal's own handler, where it is held back until the
// handler returns: the default action, at once.
void TakeDefaultAction(int signal_number) {
  Install(signal_number, SIG_DFL, 0, nullptr);
  sigset_t now;
  sigemptyset(&now);
  sigaddset(&now, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &now, nullptr);
  ::raise(signal_number);
}

// Gives the terminal back, then stops as the signal would have; the program
// goes on from here when it is continued and sets the terminal up again. The
// kernel drops a stop aimed at an orphaned process group (a program started
// as the first process of its session), so raise may return without any stop:
// the terminal is taken back then as well.
void OnStop(int signal_number) {
  ErrnoKept kept;
  // A program the terminal is lent to keeps its own settings through the
  // stop: a password prompt's echo stays off.
  if (!state.lent) Restore();
  TakeDefaultAction(signal_number);
  Install(signal_number, OnStop, SA_RESTART, nullptr);
  state.continued = true;
  Wake();
}

// The handler the program found for a request to end runs, and should it
// return, the default action follows: the terminal has been given back, and
// the program must not run on without it.
void EndAfterPrevious(int signal_number, const struct sigaction& previous, siginfo_t* info,
                      void* context) {
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signal_number, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal_number);
  }
  TakeDefaultAction(signal_number);
}

// Gives the terminal back, then hands the signal to whatever had it before
// (the default action, or a sanitizer's report). A fault of the program's own
// is not raised again: returning runs the faulting instruction once more, and
// the fault then reaches the previous handler with its own address and cause.
void OnEnd(int signal_number, siginfo_t* info, void* context) {
  // Ctrl-\ at a borrower's prompt is the borrower's, as Ctrl-C is.
  if (signal_number == SIGQUIT && state.lent) return;
  RestoreTerminal(Queued::kDiscarded);
  struct sigaction previous {};
  for (std::size_t i = 0; i < kHandlers.size(); ++i) {
    if (kHandlers[i].signal_number == signal_number) previous = state.previous[i];
  }
  ::sigaction(signal_number, &previous, nullptr);
  if (IsEndRequest(signal_number)) {
    EndAfterPrevious(signal_number, previous, info, context);
    return;
  }
  const bool sent_from_outside = info == nullptr || info->si_code <= 0;
  if (IsFault(signal_number) && !sent_from_outside) return;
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

std::optional<std::string> Arm(int tty_fd, const termios& saved, std::string_view restore,
                               int wake_fd) {
  if (state.armed) return "the terminal is in use by this program already";
  if (restore.size() > state.restore.size()) {
    return "the terminal's restore sequence is too long (" + std::to_string(restore.size()) +
           " bytes; at most " + std::to_string(state.restore.size()) + ")";
  }
  state.tty_fd = tty_fd;
  state.wake_fd = wake_fd;
  state.saved = saved;
  std::memcpy(state.restore.data(), restore.data(), restore.size());
  state.restore_size = restore.size();
  state.screen_shown = false;
  state.interrupted = false;
  state.resized = false;
  state.continued = false;
  state.lent = false;
  state.armed = true;
  for (std::size_t i = 0; i < kHandlers.size(); ++i) {
    const Handler& entry = kHandlers[i];
    state.installed[i] = !WasIgnored(entry.signal_number);
    if (!state.installed[i]) continue;
    if (entry.handler != nullptr) {
      Install(entry.signal_number, entry.handler, SA_RESTART, &state.previous[i]);
    } else {
      InstallOnEnd(entry.signal_number, &state.previous[i]);
    }
  }
  return std::nullopt;
}

void Release() {
  if (!state.armed) return;
  {
    HeldSignals held;
    Restore();
    state.armed = false;
  }
  for (std::size_t i = 0; i < kHandlers.size(); ++i) {
    if (state.installed[i] && StillInstalled(kHandlers[i])) {
      ::sigaction(kHandlers[i].signal_number, &state.previous[i], nullptr);
    }
  }
}

void Restore() noexcept { RestoreTerminal(Queued::kKept); }

void SetScreenShown(bool shown) { state.screen_shown = shown; }

void ForgetInterrupt() { state.interrupted = false; }

void SetTerminalLent(bool lent) { state.lent = lent; }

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
