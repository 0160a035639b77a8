#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "support/backdrop.h"
#include "support/harness.h"
#include "toolkit/message_box.h"

// The toolkit's waits on the headless host, whose waits run the program's
// loop on the host's time: the idle hook, the clock and what the loop holds
// together, each test in a few milliseconds of real time.
namespace ostravander::toolkit {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using platform::TimeOfDay;
using LoopClock = loop::EventLoop::Clock;
namespace keys = ostravander::platform::keys;

milliseconds SinceMidnight(const TimeOfDay& time) {
  return std::chrono::hours(time.hour) + std::chrono::minutes(time.minute) +
         std::chrono::seconds(time.second) + milliseconds(10 * time.hundredths);
}

// A call of the idle hook: when, by the loop's time since the test began,
// and what the clock read then.
struct HookCall {
  milliseconds at;
  TimeOfDay shown;
};

// A toolkit on the headless host from the given time, with an idle hook
// that records each call.
class HookedToolkit {
 public:
  explicit HookedToolkit(const TimeOfDay& start) : start_time_(start) {
    h.host.SetTime(start);
    testing::DrawBackdrop(h.toolkit);
    h.toolkit.SetIdleHook([this] { calls.push_back({Since(), h.host.LocalTime()}); });
  }

  milliseconds Since() const {
    return std::chrono::duration_cast<milliseconds>(h.host.Loop().Now() - start_);
  }
  LoopClock::time_point Start() const { return start_; }

  // The calls from..to (past the end) must each come a few milliseconds
  // after a turn of the second, the clock reading the loop's time: the
  // seconds they show.
  std::vector<int> SecondsTurned(std::size_t from, std::size_t to) const {
    std::vector<int> turned;
    for (std::size_t i = from; i < to && i < calls.size(); ++i) {
      const milliseconds of_day = SinceMidnight(start_time_) + calls[i].at;
      EXPECT_EQ(SinceMidnight(calls[i].shown), of_day / 10 * 10) << "call " << i;
      const milliseconds past_turn = of_day % 1000;
      EXPECT_GT(past_turn, 0ms) << "call " << i;
      EXPECT_LE(past_turn, 20ms) << "call " << i;
      turned.push_back(calls[i].shown.second);
    }
    return turned;
  }

  testing::Harness h;
  std::vector<HookCall> calls;

 private:
  TimeOfDay start_time_;
  LoopClock::time_point start_ = h.host.Loop().Now();
};

void ShowBox(testing::Harness& h) {
  MessageBox box(h.toolkit, FrameStyle::kSingle, " Note ");
  box.AppendLine("Nothing is typed.");
  box.ShowModal();
}

// While nothing is typed, the box's key wait runs the hook once at each turn
// of the second, just after it; a deadline in the loop meanwhile is met at
// its own time, from inside the loop, without drawing and without ending the
// wait early.
TEST(ToolkitKeyWaitTest, RunsTheHookAtEachTurnOfTheSecondWhateverTheLoopHolds) {
  for (const bool with_deadline : {false, true}) {
    SCOPED_TRACE(with_deadline ? "a deadline at 2.5 s" : "nothing in the loop");
    HookedToolkit t({10, 0, 0, 50});
    std::vector<milliseconds> presented_at;
    t.h.host.OnEachPresent([&] { presented_at.push_back(t.Since()); });
    struct Met {
      milliseconds at;
      bool inside;
      std::size_t presented;
    };
    std::optional<Met> met;
    std::optional<loop::EventLoop::Registration> deadline;
    if (with_deadline) {
      deadline = t.h.host.Loop().At(t.Start() + 2500ms, [&] {
        EXPECT_FALSE(met) << "met twice";
        met = Met{t.Since(), t.h.host.Loop().InCallback(), presented_at.size()};
      });
    }
    t.h.host.Wait(5s).Key(keys::kEnter);
    const auto real_start = LoopClock::now();
    ShowBox(t.h);
    EXPECT_LT(LoopClock::now() - real_start, 2500ms) << "the host slept for real";

    // The key wait begins half a second past the second; the script's wait
    // ends at 5 s, where the key wait comes round to the Enter.
    ASSERT_EQ(t.calls.size(), 7U);
    EXPECT_EQ(t.calls.front().at, 0ms);
    EXPECT_EQ(t.calls.back().at, 5s);
    EXPECT_EQ(t.SecondsTurned(1, 6), (std::vector<int>{1, 2, 3, 4, 5}));
    if (with_deadline) {
      ASSERT_TRUE(met);
      EXPECT_EQ(met->at, 2500ms);
      EXPECT_TRUE(met->inside);
      const auto by_then = std::count_if(presented_at.begin(), presented_at.end(),
                                         [](milliseconds at) { return at <= 2500ms; });
      EXPECT_EQ(met->presented, static_cast<std::size_t>(by_then));
    }
  }
}

// What the loop runs only records: a draw from there is refused by the
// host, a wait from there by the loop itself, which ends the program.
TEST(ToolkitKeyWaitTest, ADeadlineThatDrawsIsRefused) {
  testing::Harness h;
  testing::DrawBackdrop(h.toolkit);
  const auto draws = h.host.Loop().At(h.host.Loop().Now() + 500ms, [&h] { h.toolkit.Present(); });
  h.host.Wait(1s);
  EXPECT_THROW(ShowBox(h), platform::DrawnInsideTheLoop);
}

TEST(ToolkitKeyWaitDeathTest, ADeadlineThatWaitsEndsTheProgram) {
  EXPECT_DEATH(
      {
        testing::Harness h;
        const auto waits = h.host.Loop().At(h.host.Loop().Now() + 500ms,
                                            [&h] { h.toolkit.WaitUntil({}, 10ms); });
        h.host.Wait(1s).Key(keys::kEnter);
        ShowBox(h);
      },
      "the event loop was run from inside its own callback");
}

// A request to set the clock is pending in the host's loop: the toolkit's
// wait on it ends as the answer comes, between two turns of the second, and
// the hook has run at each turn before.
TEST(ToolkitWaitUntilTest, AwaitsAClockRequestWithTheHookAtEachTurnMeanwhile) {
  HookedToolkit t({8, 30, 0, 80});
  t.h.host.AnswerClockSettingAfter(1500ms);
  const auto request = t.h.host.StartSetting({9, 0, 0, 0}, platform::NetworkTime::kKept);
  EXPECT_TRUE(t.h.toolkit.WaitUntil([&request] { return request->Done(); }, 24h));
  EXPECT_EQ(t.Since(), 1500ms);
  EXPECT_EQ(t.SecondsTurned(0, t.calls.size()), (std::vector<int>{1, 2}));
  EXPECT_TRUE(request->Result().ok());
  EXPECT_EQ(t.h.host.LocalTime(), (TimeOfDay{9, 0, 0, 0}));
}

}  // namespace
}  // namespace ostravander::toolkit
