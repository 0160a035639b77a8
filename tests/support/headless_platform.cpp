#include "support/headless_platform.h"

#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/timer_ticks.h"
#include "support/event_names.h"

namespace ostravander::platform {

namespace {

constexpr std::chrono::milliseconds kDay = std::chrono::hours(24);

// Built by appending: GCC 12 warns of a false overlap (-Wrestrict) in a
// "text" + std::string of an optimised build.
std::string Described(std::string_view what, int number) {
  std::string text(what);
  text += std::to_string(number);
  return text;
}


}  // namespace

HeadlessPlatform& HeadlessPlatform::Key(keys::KeyCode key) { return Event(InputEvent::Key(key)); }

HeadlessPlatform& HeadlessPlatform::Keys(std::initializer_list<keys::KeyCode> keys) {
  for (keys::KeyCode key : keys) Key(key);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Type(std::string_view text) {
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
  Event(InputEvent::Press(col, row));
  return Event(InputEvent::Release(col, row));
}

HeadlessPlatform& HeadlessPlatform::Then(Check check) {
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
    // A wait for the clock: it passes in slices no longer than the timeout,
    // each slice ending the wait's sleep as the real clock would.
    auto& advance = std::get<ClockAdvance>(step);
    const auto slice = std::min(advance.remaining, std::max(timeout, std::chrono::milliseconds(1)));
    Advance(slice);
    advance.remaining -= slice;
    if (advance.remaining <= std::chrono::milliseconds(0)) script_.pop_front();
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

void HeadlessPlatform::GiveDueAnswer() {
  if (!answer_due_ || answer_due_->at > elapsed_) return;
  const std::function<void()> give = std::move(answer_due_->give);
  answer_due_.reset();
  give();
}

bool HeadlessPlatform::WaitUntil(const Condition& done, std::chrono::milliseconds timeout) {
  const auto end = elapsed_ + std::max(timeout, std::chrono::milliseconds::zero());
  for (;;) {
    GiveDueAnswer();
    if (done && done()) return true;
    if (elapsed_ >= end) return false;
    auto next = end;
    if (answer_due_) next = std::min(next, std::max(answer_due_->at, elapsed_));
    Advance(next - elapsed_);
  }
}

TimeOfDay HeadlessPlatform::LocalTime() {
  const auto ms = now_.count();
  return {static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
          static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

namespace {

// A request that the host answers once its seconds have passed.
class HeadlessClockRequest final : public ClockRequest {
 public:
  using Answer = std::shared_ptr<std::optional<ClockSetResult>>;
  explicit HeadlessClockRequest(Answer answer) : answer_(std::move(answer)) {}
  bool Done() const override { return answer_->has_value(); }
  ClockSetResult Result() const override { return **answer_; }

 private:
  Answer answer_;
};

}  // namespace

// One request at a time, as the program makes them: one dropped before its
// answer changes nothing.
std::unique_ptr<ClockRequest> HeadlessPlatform::StartSetting(const TimeOfDay& time) {
  auto answer = std::make_shared<std::optional<ClockSetResult>>();
  std::weak_ptr<std::optional<ClockSetResult>> awaited = answer;
  answer_due_ = AnswerDue{elapsed_ + setting_time_, [this, time, awaited] {
                            const auto answer = awaited.lock();
                            if (!answer) return;
                            if (refusal_) {
                              *answer = *refusal_;
                              return;
                            }
                            clock_settings_.push_back(time);
                            SetTime(time);
                            *answer = ClockSetResult{};
                          }};
  return std::make_unique<HeadlessClockRequest>(std::move(answer));
}

std::uint8_t HeadlessPlatform::DisketteMotorStatus() {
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
  auto end = script_.end();
  while (end != script_.begin() && std::holds_alternative<UserPause>(*std::prev(end))) --end;
  std::vector<std::string> unused;
  for (auto step = script_.begin(); step != end; ++step) {
    if (const auto* event = std::get_if<InputEvent>(&*step)) {
      unused.push_back(testing::EventText(*event));
    } else if (const auto* check = std::get_if<ScheduledCheck>(&*step)) {
      unused.push_back(Described("check ", check->number));
    } else if (const auto* advance = std::get_if<ClockAdvance>(&*step)) {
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
