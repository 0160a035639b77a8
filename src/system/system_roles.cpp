/*
 * Answers each role with a single call to the host's readers and keeps no figure between calls.
 * Each memory question makes its own ReadHostMemory call, so two answers need not come from the
 * same reading.
 */
#include "system/system_roles.h"

#include "system/host_clock.h"
#include "system/host_memory.h"
#include "system/system_clock.h"

namespace ostravander::system {

platform::TimeOfDay LocalClock::LocalTime() { return ReadLocalTime(); }

std::unique_ptr<platform::ClockRequest> SystemClockSetter::StartSetting(
    const platform::TimeOfDay& time) {
  return StartSettingSystemClock(time, {terminal_, starting_, loop_});
}

std::uint32_t HostMachine::TickCount() { return ReadTickCount(); }

std::uint64_t HostMachine::FreeMemoryBytes() { return ReadHostMemory().FreeBytes(); }

bool HostMachine::ExpandedMemoryManagerPresent() {
  return ReadHostMemory().ExpandedManagerPresent();
}

std::uint16_t HostMachine::ExtendedMemoryKb() { return ReadHostMemory().ExtendedKb(); }

std::uint32_t HostMachine::FreeExpandedMemoryKb() { return ReadHostMemory().FreeExpandedKb(); }

}  // namespace ostravander::system
