#pragma once

#include <poll.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "terminal/input_decoder.h"
#include "terminal/line_drawing_set.h"
#include "terminal/mouse_mapper.h"
#include "terminal/screen_renderer.h"
#include "terminal/system_clock.h"
#include "terminal/terminal_signals.h"
#include "terminal/text_encoding.h"

namespace ostravander::platform {

// The program's host on a Linux terminal: the screen and keyboard are the
// controlling terminal, console lines go to standard output, the clock is the
// system's real-time clock.
//
// The terminal is put in raw mode at once; the alternate screen and mouse
// reporting come with the first frame, so console lines written before it
// land on the user's own screen.
class TerminalPlatform : public Display,
                         public Input,
                         public Clock,
                         public ClockSetter,
                         public Machine,
                         public Sound,
                         public Console,
                         private TerminalLoan,
                         private ProgramWait {
 public:
  struct Settings {
    ColourDepth colour_depth = ColourDepth::k16;
    TextEncoding encoding = TextEncoding::kUtf8;
    // Used where the encoding is not UTF-8.
    LineDrawingSet line_drawing;
    bool linux_console = false;
    int console_fd = 1;  // where console lines go: standard output
    int error_fd = 2;    // and error lines: standard error
  };

  // The platform on the controlling terminal, set up for the TERM and locale
  // of the environment. Nothing when there is no controlling terminal, with
  // the reason in error.
  static std::unique_ptr<TerminalPlatform> Open(std::string& error);
  // The platform on an open terminal, which it then owns.
  static std::unique_ptr<TerminalPlatform> OpenOn(int tty_fd, const Settings& settings,
                                                  std::string& error);

  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  void Present(const ScreenCells& cells, const TextCursor& cursor) override;
  bool ShowsLineDrawing() const override;
  std::optional<InputEvent> NextEvent(std::chrono::milliseconds timeout) override;
  // Whether an event is ready, without waiting.
  bool InputReady();
  TimeOfDay LocalTime() override;
  // While the system is waited on, the screen stays up (redrawn after a
  // resize or a stop), while_waiting runs as each second turns, and keys and
  // clicks are thrown away: what answers the result is typed after it.
  ClockSetResult SetLocalTime(const TimeOfDay& time, const WhileWaiting& while_waiting) override;
  std::uint8_t DisketteMotorStatus() override { return 0; }
  std::uint32_t TickCount() override;
  void DrainInput() override;
  std::uint64_t FreeMemoryBytes() override;
  bool ExpandedMemoryManagerPresent() override;
  std::uint16_t ExtendedMemoryKb() override;
  std::uint32_t FreeExpandedMemoryKb() override;
  void Tone(int frequency_hz, int duration_ms) override;
  void Sleep(int milliseconds) override;
  void RestoreConsole() override;
  void WriteErrorLine(std::string_view text) override;

 protected:
  void WriteLine(std::string_view text, ConsoleColour colour) override;

 private:
  using SteadyClock = InputDecoder::Clock;

  TerminalPlatform(int tty_fd, const termios& saved, const Settings& settings);
  bool Start(std::string& error);

  // TerminalLoan: a password agent borrows the terminal while the clock is set.
  int TerminalFd() const override { return tty_fd_; }
  const terminal_signals::StartingSignals& InheritedSignals() const override {
    return inherited_signals_;
  }
  void LendTerminal() override;
  void TakeTerminalBack() override;
  // ProgramWait: the wait for the time service and the password agent.
  void WaitForFd(int fd, short events, ProgramWait::Clock::time_point until) override;

  void ShowScreen();
  void RetakeTerminal();
  void HandleSignals();
  void MeasureTerminal();
  void Redraw();
  void DrawTooSmallNotice();
  void WriteToTerminal(std::string_view bytes);

  void WaitForInput(SteadyClock::time_point until);
  // Whether any bytes came. Also waits on extra, where given.
  bool ReadInput(int timeout_ms, pollfd* extra = nullptr);
  void LoseInput();
  void Queue(const std::vector<InputEvent>& events);
  std::optional<InputEvent> TakeEvent();

  int tty_fd_;
  int wake_read_fd_ = -1;
  int wake_write_fd_ = -1;
  termios saved_;
  termios raw_;
  Settings settings_;
  bool console_is_terminal_;
  struct sigaction previous_pipe_action_ {};
  int saved_file_flags_ = -1;
  bool armed_ = false;
  bool released_ = false;
  terminal_signals::StartingSignals inherited_signals_{};
  // Another program has the terminal: nothing is drawn or read meanwhile.
  bool lent_ = false;
  // Set while the clock is set: what runs as each second turns.
  const WhileWaiting* while_waiting_ = nullptr;

  ScreenRenderer renderer_;
  // The last frame presented; the screen is up from the first.
  ScreenCells frame_{};
  TextCursor frame_cursor_{};
  bool has_frame_ = false;
  int columns_ = kScreenColumns;
  int rows_ = kScreenRows;
  bool too_small_ = false;

  InputDecoder decoder_;
  MouseMapper mouse_;
  std::deque<InputEvent> events_;
  bool break_pending_ = false;
  bool input_lost_ = false;
};

}  // namespace ostravander::platform
