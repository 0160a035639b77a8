#pragma once

#include <string>
#include <vector>

#include "pane_run.h"

// How the tests start the program: without the right to set the clock, and
// with a library of theirs loaded into it.
namespace ostravander::e2e {

// The program and the helpers built beside it, copied into a directory that
// every user may enter and read: a build under a private home directory is
// out of reach of the user a test drops to.
class StagedPrograms {
 public:
  StagedPrograms();

  std::string program() const { return Staged(kProgram); }
  std::string clock_shim() const { return Staged(kClockShim); }
  std::string allocation_shim() const { return Staged(kAllocationShim); }
  std::string foreground_job() const { return Staged(kForegroundJob); }
  std::string exit_recorder() const { return Staged(kExitRecorder); }
  std::vector<std::string> all() const;

 private:
  enum Built { kProgram, kClockShim, kAllocationShim, kForegroundJob, kExitRecorder };
  std::string Staged(Built built) const;
  std::string Staged(const char* built_path) const;

  TempDir dir_{TempDir::Reach::kEveryone};
};

// How to start a command so that the kernel refuses to let it set the clock,
// or why that cannot be had here.
struct Unprivileged {
  std::vector<std::string> prefix;
  std::string why_not;
};

// The programs are those the unprivileged command has to be able to run.
Unprivileged FindUnprivileged(const StagedPrograms& programs);

// NAME=value settings that load the library into the program ahead of the
// rest, the sanitizer runtime included.
std::vector<std::string> PreloadSettings(const std::string& library);

// The NAME=value setting that adds options ("handle_segv=0") to the address
// sanitizer's, for a program built with it.
std::string SanitizerSetting(const std::string& options);

}  // namespace ostravander::e2e
