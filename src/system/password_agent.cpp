#include "system/password_agent.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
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
// An agent that has closed its descriptor and is gone by then did not start.
constexpr int kStartedCheckMs = 20;
// How long an agent asked to end is given before it is made to.
constexpr int kEndPatienceMs = 1000;

using WaitClock = loop::ProgramWait::Clock;

// Waits until the agent closes its end of the pipe: ready, or gone.
void WaitUntilReady(int notify_read_fd, loop::ProgramWait& wait) {
  const auto give_up = WaitClock::now() + kReadyTimeout;
  while (WaitClock::now() < give_up) {
    char byte;
    const ssize_t count = ::read(notify_read_fd, &byte, 1);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return;
    if (count < 0 && errno == EAGAIN) wait.WaitForFd(notify_read_fd, POLLIN, give_up);
  }
}

// Whether the process behind a pidfd ends within the time given.
bool EndsWithin(int pidfd, int milliseconds) {
  const auto give_up = WaitClock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(give_up - WaitClock::now());
    pollfd watched{pidfd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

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

// The read end of the agent's notify pipe, closed however Start is left.
class NotifyReadEnd {
 public:
  explicit NotifyReadEnd(int fd) : fd_(fd) {}
  ~NotifyReadEnd() { ::close(fd_); }
  NotifyReadEnd(const NotifyReadEnd&) = delete;
  NotifyReadEnd& operator=(const NotifyReadEnd&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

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

void Reap(pid_t pid) {
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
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

// The agent's owner is there before the fork, so that whatever is thrown
// while it gets ready (a redraw in the wait), the agent is ended and reaped.
std::unique_ptr<PasswordAgent> PasswordAgent::Start(
    const std::string& path, int tty_fd, const loop::StartingSignals& inherited,
    loop::ProgramWait& wait) {
  if (path.empty()) return nullptr;
  std::unique_ptr<PasswordAgent> agent(new PasswordAgent());
  int notify[2];
  if (::pipe2(notify, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  const NotifyReadEnd notify_read(notify[0]);
  agent->pid_ = Spawn(path, tty_fd, notify[1], inherited);
  ::close(notify[1]);
  if (agent->pid_ < 0) return nullptr;
  agent->pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, agent->pid_, 0));
  WaitUntilReady(notify_read.fd(), wait);
  if (agent->pidfd_ >= 0 && EndsWithin(agent->pidfd_, kStartedCheckMs)) return nullptr;
  return agent;
}

PasswordAgent::~PasswordAgent() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGTERM);
  if (pidfd_ < 0 || !EndsWithin(pidfd_, kEndPatienceMs)) ::kill(pid_, SIGKILL);
  Reap(pid_);
  loop::BindChild(0);
  if (pidfd_ >= 0) ::close(pidfd_);
}

}  // namespace ostravander::system
