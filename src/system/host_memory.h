#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ostravander::system {

// The host's memory in the terms of a PC's memory services.
//
// A Linux host has no expanded-memory manager and no BIOS extended-memory
// service, so they are read as follows:
// - free memory is what the process could still allocate: the host's
//   available memory, bounded by the process's address-space and data limits
//   and its control group's memory limit, where those are set;
// - a manager is present when the host has swap;
// - extended memory is the physical memory above the first megabyte, in KB,
//   capped at 65535 as the 16-bit service reports it;
// - free expanded memory is the free swap in whole 16 KB pages, times 16.
struct HostMemory {
  // From /proc/meminfo, in KB.
  std::uint64_t total_kb = 0;
  std::uint64_t available_kb = 0;
  std::uint64_t swap_total_kb = 0;
  std::uint64_t swap_free_kb = 0;
  // How much more the process may take under each of its limits, in bytes.
  std::optional<std::uint64_t> address_space_left;
  std::optional<std::uint64_t> data_left;
  std::optional<std::uint64_t> control_group_left;

  std::uint64_t FreeBytes() const;
  bool ExpandedManagerPresent() const { return swap_total_kb > 0; }
  std::uint16_t ExtendedKb() const;
  std::uint32_t FreeExpandedKb() const;
};

// A "Name:   1234 kB" field of /proc/meminfo or /proc/self/status, in KB.
std::optional<std::uint64_t> KilobyteField(std::string_view text, std::string_view name);
// The memory figures of /proc/meminfo.
void ReadMemInfo(std::string_view meminfo, HostMemory& memory);
// The room left under a limit, given what is in use; nothing for no limit.
std::optional<std::uint64_t> RoomUnder(std::optional<std::uint64_t> limit, std::uint64_t used);

// The figures of this host and this process, read now.
HostMemory ReadHostMemory();

}  // namespace ostravander::system
