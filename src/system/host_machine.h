#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace ostravander::system {

// The BIOS data and the memory figures, from what the host has in their
// place.
class HostMachine final : public platform::Machine {
 public:
  std::uint8_t DisketteMotorStatus() override { return 0; }
  std::uint32_t TickCount() override;
  std::uint64_t FreeMemoryBytes() override;
  bool ExpandedMemoryManagerPresent() override;
  std::uint16_t ExtendedMemoryKb() override;
  std::uint32_t FreeExpandedMemoryKb() override;
};

}  // namespace ostravander::system
