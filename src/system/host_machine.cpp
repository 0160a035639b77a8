/*
 * Answers each query from a fresh reading of the host's clock or memory. Nothing is cached, so two
 * figures asked for in turn may come from different moments.
 */
#include "system/host_machine.h"

#include "system/host_clock.h"
#include "system/host_memory.h"

namespace ostravander::system {

std::uint32_t HostMachine::TickCount() { return ReadTickCount(); }

std::uint64_t HostMachine::FreeMemoryBytes() { return ReadHostMemory().FreeBytes(); }

bool HostMachine::ExpandedMemoryManagerPresent() {
  return ReadHostMemory().ExpandedManagerPresent();
}

std::uint16_t HostMachine::ExtendedMemoryKb() { return ReadHostMemory().ExtendedKb(); }

std::uint32_t HostMachine::FreeExpandedMemoryKb() { return ReadHostMemory().FreeExpandedKb(); }

}  // namespace ostravander::system
