/*
 * Copies the built program and its helpers into one directory that other users can reach, then
 * probes whether commands can run there without privileges. The probe uses the same command prefix
 * that the caller gets back, and its output decides whether a reason against it is recorded. The
 * remaining functions build environment settings for preloading a library.
 */
#include "launch.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "build_paths.h"
#include "process.h"

namespace ostravander::e2e {

namespace {

namespace fs = std::filesystem;

// Staged uses a Built value as the index here, so the order must match that type's values.
constexpr std::array<const char*, 5> kBuiltPaths{kProgramPath, kClockShimPath, kAllocationShimPath,
                                                 kForegroundJobPath, kExitRecorderPath};

// Needs three capability lines, all zero: a mask of 0000000000000400 fails at once, and empty
// output fails on the count.
bool NoCapabilities(const std::string& status_lines) {
  static const std::regex kCapability(R"(^Cap(Eff|Prm|Amb):\s*([0-9a-f]+)$)");
  std::istringstream lines(status_lines);
  int seen = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, kCapability)) continue;
    if (m[2].str().find_first_not_of('0') != std::string::npos) return false;
    ++seen;
  }
  return seen == 3;
}

}  // namespace

StagedPrograms::StagedPrograms() {
  constexpr fs::perms kEveryoneReadsAndRuns = fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec;
  fs::permissions(dir_.path(), kEveryoneReadsAndRuns);
  for (const char* built : kBuiltPaths) {
    fs::copy_file(built, Staged(built), fs::copy_options::overwrite_existing);
    fs::permissions(Staged(built), kEveryoneReadsAndRuns);
  }
}

std::string StagedPrograms::Staged(Built built) const { return Staged(kBuiltPaths.at(built)); }

// Only the file name is kept, so built paths ending in the same name would overwrite each other.
std::string StagedPrograms::Staged(const char* built_path) const {
  return (dir_.path() / fs::path(built_path).filename()).string();
}

std::vector<std::string> StagedPrograms::all() const {
  std::vector<std::string> paths;
  for (const char* built : kBuiltPaths) paths.push_back(Staged(built));
  return paths;
}

Unprivileged FindUnprivileged(const StagedPrograms& programs) {
  Unprivileged result;
  if (geteuid() == 0) {
    result.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                     "--no-new-privs", "--"};
  }
  std::vector<std::string> probe = result.prefix;
  // The final "sh" becomes $0, so the loop starts at the first staged path; one that cannot be
  // read or run ends the shell before "reachable" is printed.
  probe.insert(probe.end(), {"sh", "-c",
                             "grep -E '^Cap(Eff|Prm|Amb):' /proc/self/status;"
                             " for f; do test -r \"$f\" && test -x \"$f\" || exit; done;"
                             " echo reachable",
                             "sh"});
  const std::vector<std::string> staged = programs.all();
  probe.insert(probe.end(), staged.begin(), staged.end());
  const ProcessResult ran = Run(probe);
  // Tested first because a command that never ran also prints no capability lines, which the next
  // branch would misreport.
  if (ran.exit_code == 127 || !ran.err.empty()) {
    result.why_not = "cannot run a command without privileges (" + ran.err + ")";
  } else if (!NoCapabilities(ran.out)) {
    result.why_not = "a command started here still holds capabilities:\n" + ran.out;
  } else if (ran.out.find("reachable") == std::string::npos) {
    result.why_not = "the unprivileged user cannot reach the programs staged for it in " +
                     fs::path(programs.program()).parent_path().string();
  }
  return result;
}

std::vector<std::string> PreloadSettings(const std::string& library) {
  // The sanitizer runtime wants to come first in the load order; the library
  // has to come before it to be found first.
  return {"LD_PRELOAD=" + library, SanitizerSetting("verify_asan_link_order=0")};
}

// Keeps the options already set and appends the new ones, since the sanitizer lets a later setting
// win: detect_leaks=0 becomes detect_leaks=0:verify_asan_link_order=0.
std::string SanitizerSetting(const std::string& options) {
  const char* given = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (given ? given : "") + ":" + options;
}

}  // namespace ostravander::e2e
