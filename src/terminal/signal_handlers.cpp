#include "terminal/signal_handlers.h"

#include <unistd.h>

#include <cerrno>

#include "loop/bound_child.h"
#include "terminal/signal_roles.h"
#include "terminal/signal_state.h"

namespace ostravander::terminal::signals {

namespace {

// What a handler leaves errno as: as it found it.
class ErrnoKept {
 public:
  ErrnoKept() : saved_(errno) {}
  ~ErrnoKept() { errno = saved_; }
  ErrnoKept(const ErrnoKept&) = delete;
  ErrnoKept& operator=(const ErrnoKept&) = delete;

 private:
  int saved_;
};

// Tells the program's wait that a signal came.
void Wake() noexcept {
  const char byte = 0;
  if (::write(state.wake_fd, &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
}

void OnInterrupt(int signal_number);
void OnResize(int signal_number);
void OnContinue(int signal_number);
void OnStop(int signal_number);
void OnEnd(int signal_number, siginfo_t* info, void* context);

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
  if (!state.lent) RestoreTerminal(Queued::kKept);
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

// Ends the child bound to the program (a password agent must not go on
// reading the user's terminal without it), gives the terminal back, then
// hands the signal to whatever had it before (the default action, or a
// sanitizer's report). A fault of the program's own is not raised again:
// returning runs the faulting instruction once more, and the fault then
// reaches the previous handler with its own address and cause.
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
  loop::KillBoundChild();
  RestoreTerminal(Queued::kDiscarded);
  ::sigaction(signal_number, &previous, nullptr);
  if (RoleOf(signal_number) != Role::kFault) {
    EndAfterPrevious(signal_number, previous, info, context);
    return;
  }
  if (IsRepeatingFault(signal_number) && !sent) return;
  ::raise(signal_number);
}

}  // namespace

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

void InstallHandler(int signal_number, struct sigaction* previous) {
  const Role role = RoleOf(signal_number);
  if (role == Role::kStop) {
    InstallOnStop(signal_number, previous);
  } else if (const auto handler = HandlerFor(role)) {
    Install(signal_number, handler, SA_RESTART, previous);
  } else {
    InstallOnEnd(signal_number, previous);
  }
}

bool StillInstalled(int signal_number) {
  struct sigaction current {};
  if (::sigaction(signal_number, nullptr, &current) != 0) return false;
  const bool with_info = (current.sa_flags & SA_SIGINFO) != 0;
  const auto handler = HandlerFor(RoleOf(signal_number));
  if (handler == nullptr) return with_info && current.sa_sigaction == OnEnd;
  return !with_info && current.sa_handler == handler;
}

}  // namespace ostravander::terminal::signals
