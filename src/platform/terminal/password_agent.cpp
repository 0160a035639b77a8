#include "platform/terminal/password_agent.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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

// The agent starts with the terminal as its standard streams, the notify
// pipe as descriptor 3, the signals at their defaults and none blocked.
bool Spawn(const std::string& path, int tty_fd, int notify_write_fd, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (int standard_fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, tty_fd, standard_fd);
  posix_spawn_file_actions_adddup2(&actions, notify_write_fd, kNotifyFd);
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const std::string notify = std::to_string(kNotifyFd);
  std::array<char*, 5> argv = {const_cast<char*>(kAgent), const_cast<char*>("--notify-fd"),
                               const_cast<char*>(notify.c_str()),
                               const_cast<char*>("--fallback"), nullptr};
  const int failed = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0;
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
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool PasswordAgent::Available() { return !FindOnPath(kAgent).empty(); }

std::unique_ptr<PasswordAgent> PasswordAgent::Start(int tty_fd) {
  const std::string path = FindOnPath(kAgent);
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
