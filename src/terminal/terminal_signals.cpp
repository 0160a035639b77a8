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

// What the program does with each signal.
enum class Role {
  kLeft,       // left as the program found it: its default does not end the program
  kInterrupt,  // SIGINT: a break
  kResize,     // SIGWINCH
  kContinue,   // SIGCONT
  kStop,       // SIGTSTP
  // A request to end from outside: whatever handler the program found runs,
  // and the program ends.
  kEndRequest,
  // Any other signal whose default ends the program: one the program found
  // handled is left to that handler.
  kEnding,
  // A fault of the program's own, or one that can be: it cannot wait.
  kFault,
};

Role RoleOf(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return Role::kInterrupt;
    case SIGWINCH:
      return Role::kResize;
    case SIGCONT:
      return Role::kContinue;
    case SIGTSTP:
      return Role::kStop;
    case SIGTERM:
    case SIGHUP:
    case SIGQUIT:
      return Role::kEndRequest;
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS:
      return Role::kFault;
    case SIGUSR1:
    case SIGUSR2:
    case SIGALRM:
    case SIGVTALRM:
    case SIGPROF:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGIO:
    case SIGSTKFLT:
    case SIGPWR:
      return Role::kEnding;
    // Ignored by the platform: the terminal never raises it, and a pipe
    // closed under the console lines only makes their writes fail, so a run
    // ends its own way, with its own status. One sent from outside is
    // ignored with the rest.
    case SIGPIPE:
      return Role::kLeft;
    default:
      // The real-time signals the C library leaves to programs.
      return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX ? Role::kEnding
                                                                    : Role::kLeft;
  }
}

bool EndsTheProgram(Role role) {
  return role == Role::kEndRequest || role == Role::kEnding || role == Role::kFault;
}

// A fault cannot wait: holding it back would only kill the process.
bool Holdable(Role role) { return role != Role::kLeft && role != Role::kFault; }

// A fault that the kernel raises at an instruction, which runs again when the
// handler returns.
bool IsRepeatingFault(int signal_number) {
  return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
         signal_number == SIGILL;
}

void OnInterrupt(int signal_number);
void OnResize(int signal_number);
void OnContinue(int signal_number);
void OnStop(int signal_number);
void OnEnd(int signal_number, siginfo_t* info, void* context);

struct SignalState {
  std::atomic<bool> armed{false};
  int tty_fd = -1;
  int wake_fd = -1;
  termios saved{};
  std::atomic<bool> screen_shown{false};
  std::atomic<bool> lent{false};
  // The password agent's process while it runs, which an ending takes along.
  std::atomic<pid_t> agent{0};
  std::array<char, 128> restore{};
  std::size_t restore_size = 0;
  std::atomic<bool> interrupted{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  // By signal number.
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> installed{};
};
static_assert(std::atomic<bool>::is_always_lock_free, "signal handlers need lock-free flags");
static_assert(std::atomic<pid_t>::is_always_lock_free, "signal handlers need a lock-free pid");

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

// The restore is done once it is written: every path that writes it holds
// back the endings that could come meanwhile, and an ending finds it still
// due should a fault cut it short.
void RestoreTerminal(Queued queued) noexcept {
  if (!state.armed) return;
  if (state.screen_shown) {
    WriteRestore(queued);
    state.screen_shown = false;
  }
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

// The endings that wait while one of them, or a stop, gives the terminal
// back: run at once, a second would find the restore under way and end the
// program with it cut short.
sigset_t HoldableEndings() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    const Role role = RoleOf(signal_number);
    if (EndsTheProgram(role) && Holdable(role)) sigaddset(&set, signal_number);
  }
  return set;
}

// held: what waits while the handler runs; nothing else, where not given.
void Install(int signal_number, void (*handler)(int), unsigned flags,
             struct sigaction* previous, const sigset_t* held = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = static_cast<int>(flags);
  if (held != nullptr) {
    action.sa_mask = *held;
  } else {
    sigemptyset(&action.sa_mask);
  }
  ::sigaction(signal_number, &action, previous);
}

void InstallOnStop(int signal_number, struct sigaction* previous) {
  const sigset_t endings = HoldableEndings();
  Install(signal_number, OnStop, SA_RESTART, previous, &endings);
}

void InstallOnEnd(int signal_number, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_sigaction = OnEnd;
  action.sa_flags = SA_SIGINFO;
  action.sa_mask = HoldableEndings();
  ::sigaction(signal_number, &action, previous);
}

void (*HandlerFor(Role role))(int) {
  switch (role) {
    case Role::kInterrupt:
      return OnInterrupt;
    case Role::kResize:
      return OnResize;
    case Role::kContinue:
      return OnContinue;
    case Role::kStop:
      return OnStop;
    default:
      return nullptr;  // OnEnd, which gives the signal its previous course
  }
}

// Whether the handler Arm installed for the signal is in its place still:
// one that someone installed since is theirs to keep.
bool StillInstalled(int signal_number) {
  struct sigaction current {};
  if (::sigaction(signal_number, nullptr, &current) != 0) return false;
  const bool with_info = (current.sa_flags & SA_SIGINFO) != 0;
  const auto handler = HandlerFor(RoleOf(signal_number));
  if (handler == nullptr) return with_info && current.sa_sigaction == OnEnd;
  return !with_info && current.sa_handler == handler;
}

// A user who ran the program with a signal ignored (nohup, a background job)
// keeps it ignored. A signal other than a request to end that already has a
// handler (a preloaded library's) is left to it. A fault is handled whatever
// was there: the program's own cannot be ignored (OnEnd).
bool TakesOver(int signal_number) {
  const Role role = RoleOf(signal_number);
  if (role == Role::kLeft) return false;
  struct sigaction current {};
  if (::sigaction(signal_number, nullptr, &current) != 0) return false;
  if (role == Role::kFault) return true;
  if ((current.sa_flags & SA_SIGINFO) != 0) return role != Role::kEnding;
  if (current.sa_handler == SIG_IGN) return false;
  return role != Role::kEnding || current.sa_handler == SIG_DFL;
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
  InstallOnStop(signal_number, nullptr);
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

// The agent must not go on reading the user's terminal without the program.
void EndAgent() {
  const pid_t agent = state.agent;
  if (agent > 0) ::kill(agent, SIGKILL);
}

// Ends the agent, gives the terminal back, then hands the signal to whatever
// had it before (the default action, or a sanitizer's report). A fault of the
// program's own is not raised again: returning runs the faulting instruction
// once more, and the fault then reaches the previous handler with its own
// address and cause.
void OnEnd(int signal_number, siginfo_t* info, void* context) {
  // Ctrl-\ at a borrower's prompt is the borrower's, as Ctrl-C is.
  if (signal_number == SIGQUIT && state.lent) return;
  struct sigaction previous = state.previous[static_cast<std::size_t>(signal_number)];
  const bool sent = info == nullptr || info->si_code <= 0;
  const bool sent_by_another = sent && (info == nullptr || info->si_pid != ::getpid());
  // Only a fault is handled where the program found its signal ignored: one
  // sent from elsewhere stays ignored, and the program's own (an abort) still
  // ends it, as the kernel sees to with a fault at an instruction.
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) {
    if (sent_by_another) return;
    previous.sa_handler = SIG_DFL;
  }
  EndAgent();
  RestoreTerminal(Queued::kDiscarded);
  ::sigaction(signal_number, &previous, nullptr);
  if (RoleOf(signal_number) != Role::kFault) {
    EndAfterPrevious(signal_number, previous, info, context);
    return;
  }
  if (IsRepeatingFault(signal_number) && !sent) return;
  ::raise(signal_number);
}

sigset_t HoldableSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (Holdable(RoleOf(signal_number))) sigaddset(&set, signal_number);
  }
  return set;
}

}  // namespace

StartingSignals ReadStartingSignals() {
  StartingSignals found{};
  ::sigprocmask(SIG_BLOCK, nullptr, &found.blocked);
  sigemptyset(&found.ignored);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN &&
        (current.sa_flags & SA_SIGINFO) == 0) {
      sigaddset(&found.ignored, signal_number);
    }
  }
  return found;
}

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
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    const auto i = static_cast<std::size_t>(signal_number);
    state.installed[i] = TakesOver(signal_number);
    if (!state.installed[i]) continue;
    const Role role = RoleOf(signal_number);
    if (role == Role::kStop) {
      InstallOnStop(signal_number, &state.previous[i]);
    } else if (const auto handler = HandlerFor(role)) {
      Install(signal_number, handler, SA_RESTART, &state.previous[i]);
    } else {
      InstallOnEnd(signal_number, &state.previous[i]);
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
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    const auto i = static_cast<std::size_t>(signal_number);
    if (state.installed[i] && StillInstalled(signal_number)) {
      ::sigaction(signal_number, &state.previous[i], nullptr);
    }
  }
}

void Restore() noexcept { RestoreTerminal(Queued::kKept); }

void SetScreenShown(bool shown) { state.screen_shown = shown; }

void ForgetInterrupt() { state.interrupted = false; }

void SetTerminalLent(bool lent) { state.lent = lent; }

void SetAgent(pid_t pid) noexcept { state.agent = pid; }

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
