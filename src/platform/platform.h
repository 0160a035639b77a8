#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock_setting.h"
#include "platform/input_event.h"
#include "platform/text_screen.h"

namespace ostravander::platform {

struct TimeOfDay {
  int hour = 0;        // 0 to 23
  int minute = 0;      // 0 to 59
  int second = 0;      // 0 to 59
  int hundredths = 0;  // 0 to 99
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// Colour of a line written to standard output: a PC foreground colour 0 to 15
// on the terminal's own background, or the terminal's own colours.
using ConsoleColour = std::optional<int>;

// Every host service the program and its toolkit use. A terminal backend and a
// headless backend for tests implement it; nothing above this seam knows which.
class Platform {
 public:
  virtual ~Platform() = default;

  // Shows the screen cells and the cursor.
  virtual void Present(const ScreenCells& cells, const TextCursor& cursor) = 0;

  // The next key or mouse event, waiting at most timeout; nothing if the time
  // ran out first.
  virtual std::optional<InputEvent> NextEvent(std::chrono::milliseconds timeout) = 0;
  // Whether an event is ready, without waiting.
  virtual bool InputReady() = 0;

  virtual TimeOfDay LocalTime() = 0;
  // Sets the host clock to today's date at the given time of day, the way
  // the host's own tools do, and says how that went.
  virtual ClockSetResult SetLocalTime(const TimeOfDay& time) = 0;

  // The BIOS data the program reads: diskette motor bits (always 0 here) and
  // timer ticks since local midnight at 18.2 a second.
  virtual std::uint8_t DisketteMotorStatus() = 0;
  virtual std::uint32_t TickCount() = 0;

  // Throws away every key and mouse event already waiting, an escape
  // sequence already begun included, without waiting for more. A Ctrl-Break
  // is kept.
  virtual void DrainInput() = 0;

  // The memory figures of a PC. Free memory is what the program could still
  // allocate. The extended and expanded figures are in KB; they mean
  // something only when an expanded-memory manager is present.
  virtual std::uint64_t FreeMemoryBytes() = 0;
  virtual bool ExpandedMemoryManagerPresent() = 0;
  virtual std::uint16_t ExtendedMemoryKb() = 0;
  virtual std::uint32_t FreeExpandedMemoryKb() = 0;

  virtual void Tone(int frequency_hz, int duration_ms) = 0;
  virtual void Sleep(int milliseconds) = 0;

  // Gives the user's screen back as it was before the program started: after
  // this, only standard output lines follow. Safe to call more than once.
  virtual void RestoreConsole() = 0;
  // Writes one line to standard output, followed by a line end.
  virtual void WriteConsoleLine(std::string_view text, ConsoleColour colour = std::nullopt) = 0;
};

}  // namespace ostravander::platform
