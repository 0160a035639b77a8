#include "launch.h"

#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "build_paths.h"
#include "process.h"

namespace ostravander::e2e {

namespace {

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

Unprivileged FindUnprivileged() {
  Unprivileged result;
  if (geteuid() == 0) {
    result.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                     "--no-new-privs", "--"};
  }
  std::vector<std::string> probe = result.prefix;
  probe.insert(probe.end(), {"sh", "-c",
                             "grep -E '^Cap(Eff|Prm|Amb):' /proc/self/status;"
                             " test -x \"$1\" && test -r \"$2\" && echo reachable",
                             "sh", kProgramPath, kClockShimPath});
  const ProcessResult ran = Run(probe);
  if (ran.exit_code == 127 || !ran.err.empty()) {
    result.why_not = "cannot run a command without privileges (" + ran.err + ")";
  } else if (!NoCapabilities(ran.out)) {
    result.why_not = "a command started here still holds capabilities:\n" + ran.out;
  } else if (ran.out.find("reachable") == std::string::npos) {
    result.why_not = std::string("the unprivileged user cannot reach ") + kProgramPath + " or " +
                     kClockShimPath;
  }
  return result;
}

std::vector<std::string> PreloadSettings(const std::string& library) {
  // The sanitizer runtime wants to come first in the load order; the library
  // has to come before it to be found first.
  return {"LD_PRELOAD=" + library, SanitizerSetting("verify_asan_link_order=0")};
}

std::string SanitizerSetting(const std::string& options) {
  const char* given = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (given ? given : "") + ":" + options;
}

}  // namespace ostravander::e2e
