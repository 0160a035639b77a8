#pragma once

#include <cstdint>

namespace ostravander::platform {

// What the program reads of the PC it was made for: the BIOS data and the
// memory figures, each taken from what the host has in their place.
class Machine {
 public:
  virtual ~Machine() = default;

  // Diskette motor bits (always 0 here) and timer ticks since local
  // midnight at 18.2 a second.
  virtual std::uint8_t DisketteMotorStatus() = 0;
  virtual std::uint32_t TickCount() = 0;

  // Free memory is what the program could still allocate. The extended and
  // expanded figures are in KB; they mean something only when an
  // expanded-memory manager is present.
  virtual std::uint64_t FreeMemoryBytes() = 0;
  virtual bool ExpandedMemoryManagerPresent() = 0;
  virtual std::uint16_t ExtendedMemoryKb() = 0;
  virtual std::uint32_t FreeExpandedMemoryKb() = 0;
};

}  // namespace ostravander::platform
