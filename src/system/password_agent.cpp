#include "system/password_agent.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "loop/bound_child.h"

extern char** environ;

namespace ostravander::system {

namespace {

constexpr const char* kAgent = "pkttyagent";
// The descriptor the agent closes once it is registered and ready to ask.
constexpr int kNotifyFd = 3;
// An agent that neither gets ready nor ends is not waited for longer.
constexpr auto kReadyTimeout = std::chrono::seconds(30);
// How long an agent asked to end is given before it is made to.
constexpr auto kEndPatience = std::chrono::seconds(1);
// Where the kernel has no pidfd, how often the agent's end is looked for.
constexpr auto kEndLookEvery = std::chrono::milliseconds(10);
// The kernel's flag of a process on its way out (PF_EXITING), set before
// it closes the process's descriptors.
constexpr unsigned long kExitingFlag = 0x4;

// The dispositions the program found at its start: the program's own
// handlers and its own ignoring (of SIGPIPE) go, what was ignored (nohup)
// stays ignored.
void SetSignalsAsFound(const sigset_t& ignored) {
  struct sigaction found {};
  sigemptyset(&found.sa_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    found.sa_handler = sigismember(&ignored, signal_number) == 1 ? SIG_IGN : SIG_DFL;
    ::sigaction(signal_number, &found, nullptr);
  }
}

// In the child, before it becomes the agent: only async-signal-safe calls,
// with every signal held back (so no handler of the program's runs here).
// The agent goes when the program does, however the program ends, and
// whatever the agent does with the requests to end; should the program have
// gone before that was set, the child's parent is no longer the program (a
// subreaper or init adopted it) and it ends at once.
// Both descriptors are first moved out of the way of 0 to 3; nothing else
// of the program's stays open in the agent.
[[noreturn]] void BecomeAgent(const char* path, char* const argv[], int tty_fd, int notify_fd,
                              pid_t program, const loop::StartingSignals& inherited) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != program) ::_exit(127);
  const int tty = ::fcntl(tty_fd, F_DUPFD_CLOEXEC, 10);
  const int notify = ::fcntl(notify_fd, F_DUPFD_CLOEXEC, 10);
  if (tty < 0 || notify < 0) ::_exit(127);
  for (int standard_fd : {0, 1, 2}) ::dup2(tty, standard_fd);
  ::dup2(notify, kNotifyFd);
  ::close_range(kNotifyFd + 1, ~0U, 0);
  SetSignalsAsFound(inherited.ignored);
  ::sigprocmask(SIG_SETMASK, &inherited.blocked, nullptr);
  ::execve(path, argv, environ);
  ::_exit(127);
}

// Without --process the agent registers for its parent, the program, and
// polkit uses it for the program's requests whether or not there is a login
// session; one registered as a fallback is used only through a session.
// The agent is known to the signal handlers from the fork on, before any
// signal can come.
pid_t Spawn(const std::string& path, int tty_fd, int notify_write_fd,
            const loop::StartingSignals& inherited) {
  const std::string notify = std::to_string(kNotifyFd);
  std::array<char*, 4> argv = {const_cast<char*>(kAgent), const_cast<char*>("--notify-fd"),
                               const_cast<char*>(notify.c_str()), nullptr};
  const pid_t program = ::getpid();
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous);
  const pid_t pid = ::fork();
  if (pid == 0) {
    BecomeAgent(path.c_str(), argv.data(), tty_fd, notify_write_fd, program, inherited);
  }
  if (pid > 0) loop::BindChild(pid);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return pid;
}

// Whether the child has ended, looked at without reaping it: it waits to be
// reaped, or has gone already, reaped by the kernel itself where the program
// was started with SIGCHLD ignored (there is then no child to wait for).
bool Ended(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
    return info.si_pid == pid;
  }
  return errno == ECHILD;
}

// Whether /proc says the process is on its way out or gone: the flags
// field, the ninth, follows the command name in parentheses.
bool ProcSaysEnding(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t name_end = text.rfind(')');
  // No stat of its own where there is a /proc: the agent is gone. Where
  // there is none at all, nothing here says it is ending.
  if (name_end == std::string::npos) return ::access("/proc/self/stat", R_OK) == 0;
  std::istringstream fields(text.substr(name_end + 1));
  std::string state;
  std::string skipped;
  unsigned long flags = 0;
  fields >> state;
  for (int field = 4; field <= 8; ++field) fields >> skipped;
  fields >> flags;
  return state == "Z" || state == "X" || (flags & kExitingFlag) != 0;
}

}  // namespace

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
  while (!directories.empty()) {
    const std::size_t colon = directories.find(':');
    std::string directory(directories.substr(0, colon));
    directories.remove_prefix(colon == std::string_view::npos ? directories.size() : colon + 1);
    // An empty entry is the current directory, which is not searched here.
    if (directory.empty()) continue;
    std::string candidate = directory + "/" + program;
    struct stat found {};
    if (::stat(candidate.c_str(), &found) == 0 && S_ISREG(found.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return "";
}

std::string PasswordAgent::Find() { return FindOnPath(kAgent); }

std::unique_ptr<PasswordAgent> PasswordAgent::Start(const std::string& path, int tty_fd,
                                                    const loop::StartingSignals& inherited,
                                                    loop::EventLoop& loop) {
  if (path.empty()) return nullptr;
  std::unique_ptr<PasswordAgent> agent(new PasswordAgent(loop));
  int notify[2];
  if (::pipe2(notify, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  agent->notify_fd_ = notify[0];
  agent->pid_ = Spawn(path, tty_fd, notify[1], inherited);
  ::close(notify[1]);
  if (agent->pid_ < 0) return nullptr;
  agent->pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, agent->pid_, 0));
  loop::BindChildPidfd(agent->pidfd_);
  // The notify descriptor first: when the close and the end show at once,
  // the close is judged by itself, as it is when it shows first.
  agent->WatchNotify(agent->notify_fd_);
  agent->WatchEnd();
  return agent;
}

void PasswordAgent::WatchNotify(int notify_fd) {
  notified_ = loop_.Watch(notify_fd, POLLIN, [this](short) { OnNotify(); });
  // A limit may give up on the agent, never vouch for it: an agent that has
  // not closed its notify descriptor by then is not ready.
  ready_limit_ = loop_.At(loop::EventLoop::Clock::now() + kReadyTimeout, [this] {
    notified_ = {};
    ready_.Fulfil(false);
  });
}

void PasswordAgent::WatchEnd() {
  if (pidfd_ >= 0) {
    end_seen_ = loop_.Watch(pidfd_, POLLIN, [this](short) { OnEnded(); });
    return;
  }
  end_seen_ = loop_.At(loop::EventLoop::Clock::now() + kEndLookEvery, [this] {
    OnEnded();
    if (!reaped_) WatchEnd();
  });
}

// The agent closes its end of the pipe when it is ready, and so does its
// end: a close that comes with the agent's end, which the kernel flags
// before it closes the descriptors, is no start.
void PasswordAgent::OnNotify() {
  char byte;
  const ssize_t count = ::read(notify_fd_, &byte, 1);
  if (count > 0 || (count < 0 && (errno == EAGAIN || errno == EINTR))) return;
  notified_ = {};
  ready_limit_ = {};
  ready_.Fulfil(!reaped_ && !Ending());
}

bool PasswordAgent::Ending() const { return Ended(pid_) || ProcSaysEnding(pid_); }

void PasswordAgent::OnEnded() {
  if (!Ended(pid_)) return;
  Reap();
  end_seen_ = {};
  end_patience_ = {};
  notified_ = {};
  ready_limit_ = {};
  ready_.Fulfil(false);
  ended_.Fulfil(true);
}

// The signal handlers forget the agent first: once it is reaped, its pid may
// be another process's.
void PasswordAgent::Reap() {
  loop::BindChild(0);
  ::waitpid(pid_, nullptr, WNOHANG);
  reaped_ = true;
}

// Through the pidfd where there is one: it names the agent alone, even once
// the kernel itself has reaped it.
void PasswordAgent::Signal(int signal_number) const {
  if (pidfd_ >= 0) {
    ::syscall(SYS_pidfd_send_signal, pidfd_, signal_number, nullptr, 0);
  } else {
    ::kill(pid_, signal_number);
  }
}

loop::Pending<bool> PasswordAgent::End() {
  if (reaped_) return ended_;
  Signal(SIGTERM);
  end_patience_ = loop_.At(loop::EventLoop::Clock::now() + kEndPatience,
                           [this] { Signal(SIGKILL); });
  return ended_;
}

// Forgotten by the signal handlers before the loop is handed the reap.
PasswordAgent::~PasswordAgent() {
  if (notify_fd_ >= 0) ::close(notify_fd_);
  if (pid_ < 0) return;
  if (!reaped_) {
    Signal(SIGKILL);
    loop::BindChild(0);
    loop_.Reap(pid_, pidfd_);
    return;
  }
  if (pidfd_ >= 0) ::close(pidfd_);
}

}  // namespace ostravander::system
