#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "loop/event_loop.h"
#include "platform/host.h"

namespace ostravander::platform {

// Thrown by NextEvent when the script has run out: the program waited for a
// key that the test did not provide.
class ScriptEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "the input script has ended"; }
};

// Thrown by the host's loop asked to wait with nothing ready and no end to
// the wait: on the host's time, which passes only in its waits, it would
// never end.
class EndlessWait : public std::logic_error {
 public:
  EndlessWait() : std::logic_error("the headless loop was asked to wait without end") {}
};

// Thrown by Present called from inside what the loop runs: a callback only
// records what it saw, and the waits draw once it has returned.
class DrawnInsideTheLoop : public std::logic_error {
 public:
  DrawnInsideTheLoop()
      : std::logic_error("the screen was presented from inside a callback of the loop") {}
};

// A platform in memory, for tests. The screen is the last frame presented; the
// input is a script of events, checks and clock advances that the program's
// key waits work through in order; the clock is a value the test sets.
//
// The host's waits run the program's own event loop on the host's time: a
// round that would wait passes the whole of its wait at once, so hours of
// the program's waiting take none of the test's. Whatever is pending in the
// loop (a request to set the clock, a test's deadline) comes as the rounds
// reach its time.
class HeadlessPlatform : public Display,
                         public Input,
                         public Clock,
                         public ClockSetter,
                         public Machine,
                         public Sound,
                         public Console {
 public:
  using Check = std::function<void()>;

  HeadlessPlatform() = default;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  // Every role of the host is this one double.
  Host Roles() { return {*this, *this, *this, *this, *this, *this, *this}; }
  // The loop the host's waits run, on the host's time: a test's deadlines
  // and descriptors are served in the program's waits, as they would be by
  // the terminal.
  loop::EventLoop& Loop() { return loop_; }
  const loop::EventLoop& Loop() const { return loop_; }

  struct ConsoleLine {
    std::string text;
    ConsoleColour colour;
    bool after_restore = false;
    friend bool operator==(const ConsoleLine&, const ConsoleLine&) = default;
  };
  struct ToneRequest {
    int frequency_hz;
    int duration_ms;
    friend bool operator==(const ToneRequest&, const ToneRequest&) = default;
  };

  // The script.
  HeadlessPlatform& Key(keys::KeyCode key);
  HeadlessPlatform& Keys(std::initializer_list<keys::KeyCode> keys);
  // Each character of the text as its key.
  HeadlessPlatform& Type(std::string_view text);
  HeadlessPlatform& Event(const InputEvent& event);
  // The text pasted, as the terminal brackets it.
  HeadlessPlatform& Paste(std::string_view text);
  HeadlessPlatform& Click(int col, int row);  // press and release in one cell
  // Runs at the key wait that comes to this point of the script, after the
  // screen has been presented.
  HeadlessPlatform& Then(Check check);
  // The user stops typing here: what follows has not been typed yet when
  // the program throws type-ahead away.
  HeadlessPlatform& Pause();
  // The clock runs on by this much while the program waits, through the
  // loop's rounds, which serve what comes due meanwhile.
  HeadlessPlatform& Wait(std::chrono::milliseconds duration);
  // Runs at every key wait, before the script moves on.
  void OnEachWait(Check check) { on_each_wait_ = std::move(check); }
  // Runs each time a frame has been presented.
  void OnEachPresent(Check check) { on_each_present_ = std::move(check); }
  bool ScriptDone() const { return script_.empty(); }
  // The steps the program never came to, one a line ("key 27", "check 3"),
  // pauses at the very end aside: the user stopping typing after the last
  // key is no part of the flow.
  std::vector<std::string> UnusedSteps() const;
  int ChecksScheduled() const { return checks_scheduled_; }
  int ChecksRun() const { return checks_run_; }

  // The screen as last presented.
  const ScreenCells& Cells() const { return cells_; }
  Cell At(int col, int row) const { return cells_[static_cast<std::size_t>(CellIndex(col, row))]; }
  // The characters of a row, or of columns from..to of it.
  std::string RowText(int row, int from = 1, int to = kScreenColumns) const;
  const TextCursor& Cursor() const { return cursor_; }
  int PresentCount() const { return present_count_; }
  // A display like a terminal with no line-drawing glyphs.
  void LoseLineDrawing() { shows_line_drawing_ = false; }

  // The clock. Time passes only in the program's waits (a script's Wait, a
  // WaitUntil) or here; setting it moves no time. What the loop holds
  // comes due as the time passes here, and runs in the next wait's round.
  void SetTime(const TimeOfDay& time);
  void Advance(std::chrono::milliseconds duration);
  // Every request to set the clock ends with this outcome, the clock unchanged; message
  // is the system's own, of a kFailed one.
  void RefuseClockSetting(ClockSetOutcome outcome, std::string_view message = {}) {
    refusal_ = ClockSetResult{outcome, std::string(message)};
  }
  // Every request to set the clock takes this long to answer, which passes
  // in the program's waits: its answer is a deadline in the loop, which
  // goes with the request.
  void AnswerClockSettingAfter(std::chrono::milliseconds span) { setting_span_ = span; }
  const std::vector<TimeOfDay>& ClockSettings() const { return clock_settings_; }
  // Network time steers the clock: a request that keeps it answers
  // kAutomaticSync, and one that turns it off does so and is then answered
  // as any other, its result saying network time is off. Given a refusal,
  // the turning off is refused with it instead, and network time stays on.
  void SteerByNetworkTime(std::optional<ClockSetResult> turning_off_refused = std::nullopt) {
    network_time_on_ = true;
    turning_off_refused_ = std::move(turning_off_refused);
  }
  // What each request asked of network time, in order.
  const std::vector<NetworkTime>& ClockRequests() const { return clock_requests_; }

  // Diskette motor bits until the given time since midnight has come.
  void RunDisketteMotorUntil(std::chrono::milliseconds since_midnight) {
    motor_stops_at_ = since_midnight;
  }
  void SetDisketteMotorStatus(std::uint8_t bits) { motor_bits_ = bits; }

  // The memory figures the host reports.
  struct MemoryFigures {
    std::uint64_t free_bytes = 600'000;
    bool expanded_manager = false;
    std::uint16_t extended_kb = 0;
    std::uint32_t free_expanded_kb = 0;
  };
  void SetMemory(const MemoryFigures& figures) { memory_ = figures; }
  // How many events the program threw away unread.
  int DrainedEvents() const { return drained_events_; }

  const std::vector<ToneRequest>& Tones() const { return tones_; }
  const std::vector<ConsoleLine>& ConsoleLines() const { return console_lines_; }
  // The lines on standard error, without colour.
  const std::vector<ConsoleLine>& ErrorLines() const { return error_lines_; }
  int RestoreCount() const { return restore_count_; }
  std::chrono::milliseconds Now() const { return now_; }

  // The host's roles.
  void Present(const ScreenCells& cells, const TextCursor& cursor) override;
  bool ShowsLineDrawing() const override { return shows_line_drawing_; }
  std::optional<InputEvent> NextEvent(std::chrono::milliseconds timeout) override;
  // The loop's rounds until done holds or the time is up.
  bool WaitUntil(const Condition& done, std::chrono::milliseconds timeout) override;
  TimeOfDay LocalTime() override;
  std::unique_ptr<ClockRequest> StartSetting(const TimeOfDay& time,
                                            NetworkTime network_time) override;
  std::uint8_t DisketteMotorStatus() override;
  std::uint32_t TickCount() override;
  void DrainInput() override;
  std::uint64_t FreeMemoryBytes() override;
  bool ExpandedMemoryManagerPresent() override;
  std::uint16_t ExtendedMemoryKb() override;
  std::uint32_t FreeExpandedMemoryKb() override;
  void Tone(int frequency_hz, int duration_ms) override;
  void RestoreTerminal() override { ++restore_count_; }
  bool WriteErrorLine(std::string_view text) override;
  // Lines to standard output fail from now on, as on a full disk.
  void FailConsoleLines() { console_fails_ = true; }

 protected:
  bool WriteLine(std::string_view text, ConsoleColour colour) override;

 private:
  // The host's time for the loop: a fixed start plus the time passed. Its
  // wait serves a descriptor that is ready at once, and otherwise passes the
  // whole timeout, in whole milliseconds.
  class PassingTime final : public loop::TimeSource {
   public:
    explicit PassingTime(HeadlessPlatform& host) : host_(host) {}
    Clock::time_point Now() const override;
    int Poll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) override;

   private:
    HeadlessPlatform& host_;
  };

  // What the host answers a request to set the clock with, when its time
  // has come.
  ClockSetResult AnswerSetting(const TimeOfDay& time, NetworkTime network_time);

  struct ClockAdvance {
    std::chrono::milliseconds remaining;
  };
  struct ScheduledCheck {
    Check run;
    int number;  // counted from 1 in the order scheduled
  };
  struct UserPause {};
  using Step = std::variant<InputEvent, ScheduledCheck, ClockAdvance, UserPause>;

  std::deque<Step> script_;
  Check on_each_wait_;
  Check on_each_present_;
  ScreenCells cells_{};
  TextCursor cursor_{};
  int present_count_ = 0;
  bool shows_line_drawing_ = true;
  std::chrono::milliseconds now_{0};  // since local midnight
  // Time passed in all, which never wraps: the loop's time.
  std::chrono::milliseconds elapsed_{0};
  PassingTime time_{*this};
  loop::EventLoop loop_{time_};
  std::optional<ClockSetResult> refusal_;
  std::chrono::milliseconds setting_span_{0};
  std::vector<TimeOfDay> clock_settings_;
  bool network_time_on_ = false;
  std::optional<ClockSetResult> turning_off_refused_;
  std::vector<NetworkTime> clock_requests_;
  std::optional<std::chrono::milliseconds> motor_stops_at_;
  std::uint8_t motor_bits_ = 0;
  std::vector<ToneRequest> tones_;
  std::vector<ConsoleLine> console_lines_;
  std::vector<ConsoleLine> error_lines_;
  int restore_count_ = 0;
  bool console_fails_ = false;
  MemoryFigures memory_;
  int drained_events_ = 0;
  int checks_scheduled_ = 0;
  int checks_run_ = 0;
};

}  // namespace ostravander::platform
