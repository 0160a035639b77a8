/*
 * Runs a child process and collects its output, exit status or timeout for the tests. Run makes
 * two pipes, has Spawn start the child on their write ends, then goes round poll, Drain and
 * waitpid until the child is reaped or the deadline passes. An Fd closes its descriptor when it
 * goes out of scope, and one that Drain has closed holds -1, which poll skips. A program probe
 * builds on Run; the pause, the file reader and the clock comparison stand alone.
 */
#include "process.h"

#include <time.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace ostravander::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Owns one file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~Fd() { Reset(); }

  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

Pipe MakePipe() {
  std::array<int, 2> fds{};
  // Close-on-exec keeps the child from inheriting the pipe ends themselves; the copies that dup2
  // makes on 1 and 2 do not carry the flag.
  if (pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return {Fd(fds[0]), Fd(fds[1])};
}

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::map<std::string, std::string> entries;
  // Keyed by the name before '=', so a later entry replaces an earlier one: with TZ=UTC in the
  // environment and TZ=UTC0 in extra, the child gets TZ=UTC0 alone.
  auto add = [&entries](const std::string& entry) {
    entries[entry.substr(0, entry.find('='))] = entry;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) add(*entry);
  for (const std::string& entry : extra) add(entry);
  std::vector<std::string> result;
  for (const auto& [name, entry] : entries) result.push_back(entry);
  return result;
}

// The pointers reach into the strings, so the vector must outlive them unchanged; exec finds the
// end of the list by the null.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Spawns the child with its standard output and error on the given pipes.
pid_t Spawn(std::vector<std::string> argv, const SpawnOptions& options, const Pipe& out,
            const Pipe& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.null_stdin) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err.write.get(), 2);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Ignored signals and the signal mask pass through exec, so both are set afresh; otherwise the
  // child could be deaf to SIGINT or SIGTERM because the test runner was.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  // A session leader also leads a process group numbered like its own pid, which lets Run kill the
  // whole group through -pid.
  if (options.new_session) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);

  std::vector<std::string> env = Environment(options.extra_env);
  std::vector<char*> c_argv = CStrings(argv);
  std::vector<char*> c_env = CStrings(env);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, c_argv[0], &actions, &attributes, c_argv.data(), c_env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Reads what is there without blocking; false at end of file or error.
bool Drain(Fd& fd, std::string& into) {
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = read(fd.get(), buffer.data(), buffer.size());
    if (n > 0) {
      into.append(buffer.data(), static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    // End of file or a real error: closing here takes the pipe out of later polls, which would
    // otherwise return at once each round.
    fd.Reset();
    return false;
  }
}

void SetNonBlocking(const Fd& fd) { fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) | O_NONBLOCK); }

void RecordStatus(int status, ProcessResult& result) {
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

ProcessResult Run(const std::vector<std::string>& argv, const SpawnOptions& options) {
  Pipe out = MakePipe();
  Pipe err = MakePipe();
  ProcessResult result;
  const pid_t pid = Spawn(argv, options, out, err);
  // The read ends would not report end of file while this process still held the write ends.
  out.write.Reset();
  err.write.Reset();
  if (pid < 0) {
    result.exit_code = 127;
    return result;
  }
  Fd exited(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  SetNonBlocking(out.read);
  SetNonBlocking(err.read);

  // Waits for the child itself, not for the pipes to close: a daemon it
  // leaves behind (the tmux server) may keep them open.
  const auto deadline = Clock::now() + options.timeout;
  bool running = true;
  while (running) {
    // Measured anew each round, so a child that keeps writing cannot stretch the timeout.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      // A child in a session of its own leads its process group: end all of it.
      kill(options.new_session ? -pid : pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    std::array<pollfd, 3> fds{{{out.read.get(), POLLIN, 0},
                               {err.read.get(), POLLIN, 0},
                               {exited.get(), POLLIN, 0}}};
    // Without a pidfd, look at the child every polling step.
    const int wait_ms = exited.open() ? static_cast<int>(left.count()) : 20;
    poll(fds.data(), fds.size(), wait_ms);
    if (out.read.open()) Drain(out.read, result.out);
    if (err.read.open()) Drain(err.read, result.err);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      RecordStatus(status, result);
      running = false;
    }
  }
  if (result.timed_out) {
    // Reaps the killed child so that no zombie stays; its status is not recorded, which leaves
    // exit_code and signal empty.
    int status = 0;
    waitpid(pid, &status, 0);
  }
  // The child may have written more between the last Drain and its end.
  if (out.read.open()) Drain(out.read, result.out);
  if (err.read.open()) Drain(err.read, result.err);
  return result;
}

bool ProgramAvailable(const std::string& name, const std::vector<std::string>& probe_args) {
  std::vector<std::string> argv{name};
  argv.insert(argv.end(), probe_args.begin(), probe_args.end());
  const ProcessResult result = Run(argv);
  // False too after a signal or a timeout, as an empty exit_code does not equal 0; a failed spawn
  // gives 127.
  return result.exit_code == 0;
}

void PollPause() { std::this_thread::sleep_for(20ms); }

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

double WallClockOffsetSeconds() {
  timespec wall{};
  timespec steady{};
  clock_gettime(CLOCK_REALTIME, &wall);
  clock_gettime(CLOCK_MONOTONIC, &steady);
  // Seconds and nanoseconds are subtracted apart, and the second part may be negative: 100.2 s and
  // 40.7 s give 60 - 0.5 = 59.5.
  return static_cast<double>(wall.tv_sec - steady.tv_sec) +
         static_cast<double>(wall.tv_nsec - steady.tv_nsec) / 1e9;
}

}  // namespace ostravander::e2e
