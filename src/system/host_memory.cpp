/*
 * Gathers memory figures from /proc, the resource limits and the control group into a HostMemory,
 * and derives the reported figures from it. ReadHostMemory fills the struct; the const methods
 * then compute from its fields alone and read no files. A /proc field that cannot be read ends up
 * as 0, while a limit that cannot be read counts as no limit.
 */
#include "system/host_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace ostravander::system {

namespace {

constexpr std::uint64_t kKilobyte = 1024;
constexpr std::uint64_t kFirstMegabyteKb = 1024;
constexpr std::uint64_t kExpandedPageKb = 16;

// A file that cannot be opened yields empty text, in which the parsers below find nothing.
std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Parsing stops at the first non-digit, so "  1234 kB" gives 1234. Text with no leading digits,
// such as "max", and a value too large for 64 bits give nothing.
std::optional<std::uint64_t> Number(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text.remove_prefix(first);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> ResourceLimit(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

// The unified control group of this process, as a directory under
// /sys/fs/cgroup; nothing when it cannot be told.
std::optional<std::string> ControlGroupDirectory() {
  std::istringstream lines(FileText("/proc/self/cgroup"));
  for (std::string line; std::getline(lines, line);) {
    // The path after "0::" starts with a slash, so "0::/user.slice" becomes
    // "/sys/fs/cgroup/user.slice".
    if (line.rfind("0::", 0) == 0) return "/sys/fs/cgroup" + line.substr(3);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> ControlGroupRoom() {
  const auto directory = ControlGroupDirectory();
  if (!directory) return std::nullopt;
  const auto limit = Number(FileText(*directory + "/memory.max"));  // "max": no limit
  const auto used = Number(FileText(*directory + "/memory.current"));
  if (!limit || !used) return std::nullopt;
  return RoomUnder(limit, *used);
}

}  // namespace

std::optional<std::uint64_t> KilobyteField(std::string_view text, std::string_view name) {
  for (std::size_t at = text.find(name); at != std::string_view::npos;
       at = text.find(name, at + 1)) {
    // The name must fill the whole label: a search for "Total" passes over "MemTotal:" and goes on
    // from the next character.
    const bool line_start = at == 0 || text[at - 1] == '\n';
    const std::size_t after = at + name.size();
    if (line_start && after < text.size() && text[after] == ':') {
      return Number(text.substr(after + 1));
    }
  }
  return std::nullopt;
}

void ReadMemInfo(std::string_view meminfo, HostMemory& memory) {
  memory.total_kb = KilobyteField(meminfo, "MemTotal").value_or(0);
  // Kernels before 3.14 have no estimate of their own; free memory is the
  // nearest figure they give.
  memory.available_kb = KilobyteField(meminfo, "MemAvailable")
                            .value_or(KilobyteField(meminfo, "MemFree").value_or(0));
  memory.swap_total_kb = KilobyteField(meminfo, "SwapTotal").value_or(0);
  memory.swap_free_kb = KilobyteField(meminfo, "SwapFree").value_or(0);
}

std::optional<std::uint64_t> RoomUnder(std::optional<std::uint64_t> limit, std::uint64_t used) {
  if (!limit) return std::nullopt;
  // Usage can exceed a limit, and the unsigned subtraction would then wrap to a huge room; 150
  // used under a limit of 100 gives 0.
  return *limit > used ? *limit - used : 0;
}

std::uint64_t HostMemory::FreeBytes() const {
  std::uint64_t free = available_kb * kKilobyte;
  // The rooms are in bytes, hence the conversion above; the smallest one set wins, and an unset
  // one does not bound the result.
  for (const auto& room : {address_space_left, data_left, control_group_left}) {
    if (room) free = std::min(free, *room);
  }
  return free;
}

std::uint16_t HostMemory::ExtendedKb() const {
  const std::uint64_t above_first_megabyte =
      total_kb > kFirstMegabyteKb ? total_kb - kFirstMegabyteKb : 0;
  // Capped before the cast, which would otherwise wrap: 70000 KB would come out as 4464 instead of
  // 65535.
  return static_cast<std::uint16_t>(
      std::min<std::uint64_t>(above_first_megabyte, std::numeric_limits<std::uint16_t>::max()));
}

std::uint32_t HostMemory::FreeExpandedKb() const {
  // Integer division drops a partial page: 1000 KB of free swap is 62 pages, reported as 992.
  const std::uint64_t pages = swap_free_kb / kExpandedPageKb;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(
      pages * kExpandedPageKb, std::numeric_limits<std::uint32_t>::max()));
}

HostMemory ReadHostMemory() {
  HostMemory memory;
  ReadMemInfo(FileText("/proc/meminfo"), memory);
  const std::string status = FileText("/proc/self/status");
  const auto kilobytes = [&](std::string_view name) {
    // Scaled to bytes to match the resource limits. A missing field counts as nothing used,
    // leaving the whole limit as room.
    return KilobyteField(status, name).value_or(0) * kKilobyte;
  };
  memory.address_space_left = RoomUnder(ResourceLimit(RLIMIT_AS), kilobytes("VmSize"));
  memory.data_left = RoomUnder(ResourceLimit(RLIMIT_DATA), kilobytes("VmData"));
  memory.control_group_left = ControlGroupRoom();
  return memory;
}

}  // namespace ostravander::system
