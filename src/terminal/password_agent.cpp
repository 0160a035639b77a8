#include "terminal/password_agent.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace ostravander::platform {

namespace {

constexpr const char* kAgent = "pkttyagent";
// The descriptor the agent closes once it is registered and ready to ask.
constexpr int kNotifyFd = 3;
// An agent that neither gets ready nor ends is not waited for longer.
constexpr int kReadyTimeoutMs = 30'000;

// Waits until the agent closes its end of the pipe: ready, or gone.
void WaitUntilReady(int notify_read_fd) {
  pollfd watched{notify_read_fd, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&watched, 1, kReadyTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char byte;
    const ssize_t count = ::read(notify_read_fd, &byte, 1);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return;
  }
}

// In the child, before it becomes the agent: only async-signal-safe calls.
// The agent goes when the program does, however the program ends. Both
// descriptors are first moved out of the way of 0 to 3.
[[noreturn]] void BecomeAgent(const char* path, char* const argv[], int tty_fd, int notify_fd) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int tty = ::fcntl(tty_fd, F_DUPFD_CLOEXEC, 10);
  const int notify = ::fcntl(notify_fd, F_DUPFD_CLOEXEC, 10);
  if (tty < 0 || notify < 0 || ::getppid() == 1) ::_exit(127);
  for (int standard_fd : {0, 1, 2}) ::dup2(tty, standard_fd);
  ::dup2(notify, kNotifyFd);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::signal(signal_number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(path, argv, environ);
  ::_exit(127);
}

bool Spawn(const std::string& path, int tty_fd, int notify_write_fd, pid_t& pid) {
  const std::string notify = std::to_string(kNotifyFd);
  std::array<char*, 5> argv = {const_cast<char*>(kAgent), const_cast<char*>("--notify-fd"),
                               const_cast<char*>(notify.c_str()),
                               const_cast<char*>("--fallback"), nullptr};
  pid = ::fork();
  if (pid == 0) BecomeAgent(path.c_str(), argv.data(), tty_fd, notify_write_fd);
  return pid > 0;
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

std::unique_ptr<PasswordAgent> PasswordAgent::Start(const std::string& path, int tty_fd) {
  int notify[2];
  if (path.empty() || ::pipe2(notify, O_CLOEXEC) != 0) return nullptr;
  pid_t pid = 0;
  const bool started = Spawn(path, tty_fd, notify[1], pid);
  ::close(notify[1]);
  if (started) WaitUntilReady(notify[0]);
  ::close(notify[0]);
  if (!started) return nullptr;
  return std::unique_ptr<PasswordAgent>(new PasswordAgent(pid));
}

PasswordAgent::~PasswordAgent() {
  ::kill(pid_, SIGTERM);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace ostravander::platform
