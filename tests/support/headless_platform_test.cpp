#include "support/headless_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace ostravander::platform {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using LoopClock = loop::EventLoop::Clock;

// The host's time passed since the test began, as its loop counts it.
class TimeSince {
 public:
  explicit TimeSince(HeadlessPlatform& host) : host_(host), start_(host.Loop().Now()) {}
  milliseconds operator()() const {
    return std::chrono::duration_cast<milliseconds>(host_.Loop().Now() - start_);
  }

 private:
  HeadlessPlatform& host_;
  LoopClock::time_point start_;
};

// A wait that nothing ends passes its whole time in the loop's rounds, each
// deadline met at its own time on the way and the clock moved with it, and
// takes none of the test's.
TEST(HeadlessLoopTest, AWaitPassesItsTimeInRoundsMeetingEachDeadlineOnTheWay) {
  HeadlessPlatform host;
  host.SetTime({23, 55, 0, 0});
  const TimeSince since(host);
  std::vector<milliseconds> met;
  const auto meet = [&] { met.push_back(since()); };
  const auto late = host.Loop().At(host.Loop().Now() + 7min, meet);
  const auto early = host.Loop().At(host.Loop().Now() + 1500us, meet);  // met in whole ms
  const auto real_start = LoopClock::now();
  EXPECT_FALSE(host.WaitUntil({}, 10min));
  EXPECT_EQ(met, (std::vector<milliseconds>{2ms, 7min}));
  EXPECT_EQ(since(), 10min);
  EXPECT_EQ(host.LocalTime(), (TimeOfDay{0, 5, 0, 0}));
  EXPECT_LT(LoopClock::now() - real_start, 1s);
}

// A descriptor that is ready is served without waiting: the host's time
// passes only where nothing is ready.
TEST(HeadlessLoopTest, AReadyDescriptorIsServedWithNoTimePassing) {
  HeadlessPlatform host;
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  bool served = false;
  const auto watched = host.Loop().Watch(fds[0], POLLIN, [&](short) { served = true; });
  const TimeSince since(host);
  EXPECT_TRUE(host.WaitUntil([&] { return served; }, 1h));
  EXPECT_EQ(since(), 0ms);
  close(fds[0]);
  close(fds[1]);
}

// On the host's time a wait with nothing to end it would never end: it is
// refused rather than hung.
TEST(HeadlessLoopTest, AWaitWithoutEndIsRefused) {
  HeadlessPlatform host;
  EXPECT_THROW(host.Loop().RunUntil([] { return false; }), EndlessWait);
}

// The screen is drawn by the waits, between the rounds; a callback only
// records what it saw.
TEST(HeadlessLoopTest, APresentFromInsideTheLoopIsRefused) {
  HeadlessPlatform host;
  const auto draws = host.Loop().At(host.Loop().Now() + 10ms,
                                    [&host] { host.Present(host.Cells(), host.Cursor()); });
  EXPECT_THROW(host.WaitUntil({}, 1s), DrawnInsideTheLoop);
  EXPECT_EQ(host.PresentCount(), 0);
  EXPECT_FALSE(host.Loop().InCallback());
}

// A request is pending in the loop until its answer's time; one dropped
// before then takes its answer with it, and the clock runs on untouched.
TEST(HeadlessClockRequestTest, IsAnsweredAtItsTimeOrNeverOnceDropped) {
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "dropped" : "kept");
    HeadlessPlatform host;
    host.SetTime({8, 30, 0, 0});
    host.AnswerClockSettingAfter(2500ms);
    const TimeSince since(host);
    auto request = host.StartSetting({9, 0, 0, 0}, NetworkTime::kKept);
    if (dropped) request.reset();
    milliseconds answered_at{-1};
    const auto answered = [&] {
      if (request && request->Done() && answered_at < 0ms) answered_at = since();
      return false;
    };
    EXPECT_FALSE(host.WaitUntil(answered, 4s));
    if (dropped) {
      EXPECT_TRUE(host.ClockSettings().empty());
      EXPECT_EQ(host.LocalTime(), (TimeOfDay{8, 30, 4, 0}));
    } else {
      EXPECT_EQ(answered_at, 2500ms);
      EXPECT_TRUE(request->Result().ok());
      EXPECT_EQ(host.ClockSettings(), (std::vector<TimeOfDay>{{9, 0, 0, 0}}));
      EXPECT_EQ(host.LocalTime(), (TimeOfDay{9, 0, 1, 50}));
    }
  }
}

}  // namespace
}  // namespace ostravander::platform
