#include "system/time_daemons.h"

#include <sys/timex.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace ostravander::system {

namespace {

// The kernel keeps a command name to 15 characters: systemd-timesyncd is
// seen as systemd-timesyn.
constexpr std::array<std::string_view, 4> kTimeDaemons = {"chronyd", "ntpd", "openntpd",
                                                          "systemd-timesyn"};

bool IsProcessEntry(const std::filesystem::path& entry) {
  const std::string name = entry.filename().string();
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
}

}  // namespace

bool KernelSaysSynchronised() {
  timex state{};
  state.modes = 0;
  if (::ntp_adjtime(&state) < 0) return false;
  return (state.status & STA_UNSYNC) == 0;
}

bool IsTimeDaemonName(std::string_view command_name) {
  if (!command_name.empty() && command_name.back() == '\n') command_name.remove_suffix(1);
  return std::find(kTimeDaemons.begin(), kTimeDaemons.end(), command_name) != kTimeDaemons.end();
}

bool TimeDaemonRunning(const std::string& proc_root) {
  std::error_code error;
  // Processes come and go while the directory is read: an entry that fails
  // ends the search rather than the program.
  for (std::filesystem::directory_iterator entry(proc_root, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!IsProcessEntry(entry->path())) continue;
    std::ifstream comm(entry->path() / "comm");
    std::string name;
    if (std::getline(comm, name) && IsTimeDaemonName(name)) return true;
  }
  return false;
}

}  // namespace ostravander::system
