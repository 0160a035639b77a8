#include "support/headless_platform.h"

#include <poll.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/timer_ticks.h"
#include "support/event_names.h"

namespace ostravander::platform {

namespace {

constexpr std::chrono::milliseconds kDay = std::chrono::hours(24);
// Where the loop's time starts: any point will do, as the loop only counts
// from it.
constexpr loop::EventLoop::Clock::time_point kLoopEpoch{std::chrono::hours(1)};

// Built by appending: GCC 12 warns of a false overlap (-Wrestrict) in a
// "text" + std::string of an optimised build.
std::string Described(std::string_view what, int number) {
  std::string text(what);
  text += std::to_string(number);
  return text;
}

// A wait's timeout in whole milliseconds, rounded up: a round that passed
// less than it was asked would come back for the rest without end.
std::chrono::milliseconds WholeMilliseconds(const timespec& timeout) {
  const auto span =
      std::chrono::seconds(timeout.tv_sec) + std::chrono::nanoseconds(timeout.tv_nsec);
  return std::chrono::ceil<std::chrono::milliseconds>(span);
}

}  // namespace

loop::EventLoop::Clock::time_point HeadlessPlatform::PassingTime::Now() const {
  return kLoopEpoch + host_.elapsed_;
}

int HeadlessPlatform::PassingTime::Poll(pollfd* fds, nfds_t count, const timespec* timeout,
                                        const sigset_t*) {
  const int ready = ::poll(fds, count, 0);
  if (ready != 0) return ready;
  if (timeout == nullptr) throw EndlessWait();
  host_.Advance(WholeMilliseconds(*timeout));
  return 0;
}

HeadlessPlatform& HeadlessPlatform::Key(keys::KeyCode key) { return Event(InputEvent::Key(key)); }

HeadlessPlatform& HeadlessPlatform::Keys(std::initializer_list<keys::KeyCode> keys) {
  for (keys::KeyCode key : keys) Key(key);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Type(std::string_view text) {
  // Goes through unsigned char because char may be signed: byte 0xE4 must become 228, not a
  // negative number turned into a key code.
  for (char c : text) Key(static_cast<keys::KeyCode>(static_cast<unsigned char>(c)));
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Paste(std::string_view text) {
  return Event(InputEvent::Paste(std::string(text)));
}

HeadlessPlatform& HeadlessPlatform::Event(const InputEvent& event) {
  script_.emplace_back(event);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Click(int col, int row) {
  // Press and release are separate steps, so a click takes two calls of NextEvent.
  Event(InputEvent::Press(col, row));
  return Event(InputEvent::Release(col, row));
}

HeadlessPlatform& HeadlessPlatform::Then(Check check) {
  // Numbers start at 1 in scheduling order; UnusedSteps names a check by its number.
  script_.emplace_back(ScheduledCheck{std::move(check), ++checks_scheduled_});
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Wait(std::chrono::milliseconds duration) {
  script_.emplace_back(ClockAdvance{duration});
  return *this;
}

std::string HeadlessPlatform::RowText(int row, int from, int to) const {
  std::string text;
  for (int col = from; col <= to; ++col) text += static_cast<char>(At(col, row).ch);
  return text;
}

void HeadlessPlatform::Present(const ScreenCells& cells, const TextCursor& cursor) {
  if (loop_.InCallback()) throw DrawnInsideTheLoop();
  cells_ = cells;
  cursor_ = cursor;
  ++present_count_;
  if (on_each_present_) on_each_present_();
}

std::optional<InputEvent> HeadlessPlatform::NextEvent(std::chrono::milliseconds timeout) {
  if (on_each_wait_) on_each_wait_();
  while (!script_.empty()) {
    Step& step = script_.front();
    if (auto* event = std::get_if<InputEvent>(&step)) {
      const InputEvent next = *event;
      script_.pop_front();
      return next;
    }
    if (auto* check = std::get_if<ScheduledCheck>(&step)) {
      const Check run = std::move(check->run);
      script_.pop_front();
      ++checks_run_;
      run();
      continue;
    }
    if (std::holds_alternative<UserPause>(step)) {
      script_.pop_front();
      continue;
    }
    // A wait for the clock: it passes in the loop's rounds, in slices no
    // longer than the timeout, each slice ending the wait as the real clock
    // would. The step is done with before the rounds, which may change the
    // script.
    auto& advance = std::get<ClockAdvance>(step);
    const auto slice = std::min(advance.remaining, std::max(timeout, std::chrono::milliseconds(1)));
    advance.remaining -= slice;
    if (advance.remaining <= std::chrono::milliseconds(0)) script_.pop_front();
    loop_.RunFor(slice);
    return std::nullopt;
  }
  throw ScriptEnded();
}

void HeadlessPlatform::SetTime(const TimeOfDay& time) {
  now_ = std::chrono::hours(time.hour) + std::chrono::minutes(time.minute) +
         std::chrono::seconds(time.second) + std::chrono::milliseconds(time.hundredths * 10);
}

void HeadlessPlatform::Advance(std::chrono::milliseconds duration) {
  now_ = (now_ + duration) % kDay;
  elapsed_ += duration;
}

bool HeadlessPlatform::WaitUntil(const Condition& done, std::chrono::milliseconds timeout) {
  const auto give_up = loop_.Now() + std::max(timeout, std::chrono::milliseconds::zero());
  return loop_.RunUntil([&done] { return done && done(); }, give_up);
}

TimeOfDay HeadlessPlatform::LocalTime() {
  const auto ms = now_.count();
  // For example, 3,661,250 ms gives 1 hour, 1 minute, 1 second and 25 hundredths.
  return {static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
          static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

namespace {

// A request whose answer is a deadline in the host's loop: it comes in the
// round that reaches its time, and goes with the request dropped before.
class HeadlessClockRequest final : public ClockRequest {
 public:
  using Answer = std::function<ClockSetResult()>;
  HeadlessClockRequest(loop::EventLoop& loop, loop::EventLoop::Clock::time_point when,
                       Answer answer)
      : due_(loop.At(when, [this, answer = std::move(answer)] { answer_ = answer(); })) {}
  bool Done() const override { return answer_.has_value(); }
  ClockSetResult Result() const override { return *answer_; }

 private:
  std::optional<ClockSetResult> answer_;
  loop::EventLoop::Registration due_;
};

}  // namespace

std::unique_ptr<ClockRequest> HeadlessPlatform::StartSetting(const TimeOfDay& time,
                                                            NetworkTime network_time) {
  clock_requests_.push_back(network_time);
  return std::make_unique<HeadlessClockRequest>(
      loop_, loop_.Now() + setting_span_,
      [this, time, network_time] { return AnswerSetting(time, network_time); });
}

ClockSetResult HeadlessPlatform::AnswerSetting(const TimeOfDay& time, NetworkTime network_time) {
  bool turned_off = false;
  if (network_time_on_) {
    if (network_time == NetworkTime::kKept) return {ClockSetOutcome::kAutomaticSync, ""};
    if (turning_off_refused_) return *turning_off_refused_;
    network_time_on_ = false;
    turned_off = true;
  }
  ClockSetResult result;
  if (refusal_) {
    result = *refusal_;
  } else {
    clock_settings_.push_back(time);
    SetTime(time);
  }
  result.network_time_off = turned_off;
  return result;
}

std::uint8_t HeadlessPlatform::DisketteMotorStatus() {
  // The stop time is compared when the status is asked for, and the bits are cleared then.
  if (motor_stops_at_ && now_ >= *motor_stops_at_) motor_bits_ = 0;
  return motor_bits_;
}

std::uint32_t HeadlessPlatform::TickCount() {
  return TicksIn(now_);
}

HeadlessPlatform& HeadlessPlatform::Pause() {
  script_.emplace_back(UserPause{});
  return *this;
}

std::vector<std::string> HeadlessPlatform::UnusedSteps() const {
  // Pauses at the end do not count as unused: NextEvent passes a pause on its way to a later step,
  // and here none follows.
  auto end = script_.end();
  while (end != script_.begin() && std::holds_alternative<UserPause>(*std::prev(end))) --end;
  std::vector<std::string> unused;
  for (auto step = script_.begin(); step != end; ++step) {
    if (const auto* event = std::get_if<InputEvent>(&*step)) {
      unused.push_back(testing::EventText(*event));
    } else if (const auto* check = std::get_if<ScheduledCheck>(&*step)) {
      unused.push_back(Described("check ", check->number));
    } else if (const auto* advance = std::get_if<ClockAdvance>(&*step)) {
      // Gives what remains of a wait that has partly passed, not its full length.
      unused.push_back(Described("wait ", static_cast<int>(advance->remaining.count())) + " ms");
    } else {
      unused.emplace_back("pause");
    }
  }
  return unused;
}

// Events waiting at the front of the script are what the keyboard holds; a
// check, a pause or a clock advance stands for the time before the user goes
// on. As on a terminal, all of it goes, and a Ctrl-Break among it is kept.
void HeadlessPlatform::DrainInput() {
  bool kept_break = false;
  while (!script_.empty()) {
    const auto* event = std::get_if<InputEvent>(&script_.front());
    if (event == nullptr) break;
    if (event->kind == InputEvent::Kind::kBreak) {
      kept_break = true;
    } else {
      ++drained_events_;
    }
    script_.pop_front();
  }
  // However many breaks were waiting, one goes back to the front for the next NextEvent. Enter,
  // Break, Break and 'x' leave one Break and add 2 to the drained events.
  if (kept_break) script_.emplace_front(InputEvent::Break());
}

std::uint64_t HeadlessPlatform::FreeMemoryBytes() {
  return memory_.free_bytes;
}

bool HeadlessPlatform::ExpandedMemoryManagerPresent() {
  return memory_.expanded_manager;
}

std::uint16_t HeadlessPlatform::ExtendedMemoryKb() {
  return memory_.extended_kb;
}

std::uint32_t HeadlessPlatform::FreeExpandedMemoryKb() {
  return memory_.free_expanded_kb;
}

void HeadlessPlatform::Tone(int frequency_hz, int duration_ms) {
  // Recorded alone; the clock does not move on by the tone's duration.
  tones_.push_back({frequency_hz, duration_ms});
}

bool HeadlessPlatform::WriteLine(std::string_view text, ConsoleColour colour) {
  if (console_fails_) return false;
  console_lines_.push_back({std::string(text), colour, restore_count_ > 0});
  return true;
}

bool HeadlessPlatform::WriteErrorLine(std::string_view text) {
  error_lines_.push_back({std::string(text), std::nullopt, restore_count_ > 0});
  return true;
}

}  // namespace ostravander::platform
