#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ostravander::e2e {

using namespace std::chrono_literals;

// What a finished child process left behind.
struct ProcessResult {
  // The exit code, or nothing when a signal ended it (or it ran out of time).
  std::optional<int> exit_code;
  std::optional<int> signal;
  bool timed_out = false;
  std::string out;
  std::string err;
};

struct SpawnOptions {
  // Starts the child in a session of its own, without a controlling terminal.
  bool new_session = false;
  // Standard input from /dev/null instead of the test's own.
  bool null_stdin = true;
  // Extra NAME=value entries added to the test's environment.
  std::vector<std::string> extra_env;
  std::chrono::milliseconds timeout = 10s;
};

// Runs argv[0] (looked up in PATH) with standard output and standard error
// captured, and waits for it to end; a child still running at the timeout is
// killed.
ProcessResult Run(const std::vector<std::string>& argv, const SpawnOptions& options = {});

// Whether a program of this name is found in PATH and runs.
bool ProgramAvailable(const std::string& name, const std::vector<std::string>& probe_args);

// Sleeps for a short polling step.
void PollPause();

// The wall clock's distance from the monotonic clock, in seconds, which
// setting the machine's time would change.
double WallClockOffsetSeconds();

// Reads a whole file; nothing if it cannot be opened.
std::optional<std::string> ReadFile(const std::string& path);

}  // namespace ostravander::e2e
