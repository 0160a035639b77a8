#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/model_terminal.h"
#include "support/terminal_fixture.h"
#include "terminal/terminal.h"

// A terminal that stops reading for a while, or for longer than the
// program's patience, and then catches up: presenting never waits for it,
// keys and the clock go on meanwhile, and once it has caught up it shows
// exactly the latest frame.
namespace ostravander::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::ScreenCells;
using testing::ModelTerminal;

constexpr int kWhiteOnBlueFg = 15;
constexpr int kWhiteOnBlueBg = 1;

// Fills what the terminal holds for its reader with padding, which changes
// nothing on a terminal, until it takes no more; without blocking, whoever
// has the terminal and its flags.
std::size_t FillWithPadding(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string bytes(4096, '\0');
  std::size_t written_in_all = 0;
  pollfd room{fd, POLLOUT, 0};
  do {
    ssize_t written = 0;
    while ((written = write(fd, bytes.data(), bytes.size())) > 0) {
      written_in_all += static_cast<std::size_t>(written);
    }
  } while (poll(&room, 1, 50) > 0);
  fcntl(fd, F_SETFL, flags);
  return written_in_all;
}

// Where the model shows other than the frame, in words; nothing when it
// shows the frame.
std::optional<std::string> Difference(const ModelTerminal& shown, const ScreenCells& frame) {
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int col = 1; col <= platform::kScreenColumns; ++col) {
      const auto& want = frame[static_cast<std::size_t>(platform::CellIndex(col, row))];
      const auto& got = shown.At(col, row);
      if (got.glyph != static_cast<char32_t>(want.ch) || got.fg != kWhiteOnBlueFg ||
          got.bg != kWhiteOnBlueBg) {
        return "cell " + std::to_string(col) + "," + std::to_string(row) + " is not '" +
               std::string(1, static_cast<char>(want.ch)) + "' in white on blue";
      }
    }
  }
  return std::nullopt;
}

class SlowTerminalTest : public testing::TerminalFixture {
 protected:
  // A frame of one letter with the clock's digits on its top row.
  static ScreenCells LetterFrame(char letter, int second) {
    ScreenCells cells = Frame(letter);
    const std::string clock = "8:30:" + std::to_string(10 + second % 50) + " a.m";
    for (std::size_t i = 0; i < clock.size(); ++i) {
      cells[66 + i].ch = static_cast<std::uint8_t>(clock[i]);
    }
    return cells;
  }

  // What the terminal got, read until it has been quiet for a while, with
  // the program's wait served meanwhile so that its queue goes out.
  std::string CatchUp(Terminal& platform) {
    std::string got;
    auto quiet_since = Clock::now();
    while (Clock::now() - quiet_since < 300ms) {
      platform.NextEvent(20ms);
      const std::string more = testing::ReadAvailable(master_);
      if (!more.empty()) quiet_since = Clock::now();
      got += more;
    }
    return got;
  }
};

// Stopped for half the patience, the terminal gets what was queued and then
// the latest frame; stopped for longer, what was queued is thrown away and
// the latest frame comes whole.
TEST_F(SlowTerminalTest, ATerminalThatStopsReadingEndsShowingTheLatestFrame) {
  for (const auto stall : {500ms, 1500ms}) {
    SCOPED_TRACE(std::to_string(stall.count()) + " ms without reading");
    Terminal& platform = Open();
    platform.Present(LetterFrame('A', 0), {1, 1, false});
    std::string got = testing::ReadAvailable(master_);
    FillWithPadding(terminal_);

    ScreenCells latest{};
    int keys_typed = 0;
    int keys_seen = 0;
    const auto stalled_at = Clock::now();
    for (int step = 0; Clock::now() - stalled_at < stall; ++step) {
      latest = LetterFrame(static_cast<char>('B' + step / 5 % 20), step);
      const auto before = Clock::now();
      platform.Present(latest, {1, 1, false});
      EXPECT_LT(Clock::now() - before, 50ms) << "a frame waited for the terminal";
      if (step % 3 == 0) {
        Type("k");
        ++keys_typed;
      }
      const auto event = platform.NextEvent(100ms);
      if (event && event->IsKey()) ++keys_seen;
    }
    while (const auto event = platform.NextEvent(50ms)) {
      if (event->IsKey()) ++keys_seen;
    }
    EXPECT_EQ(keys_seen, keys_typed) << "keys were held up behind the screen";

    got += CatchUp(platform);
    ModelTerminal shown(platform::kScreenColumns, platform::kScreenRows);
    ASSERT_TRUE(shown.Feed(got));
    EXPECT_EQ(Difference(shown, latest), std::nullopt);
    platform.RestoreTerminal();
  }
}

// The terminal comes back from a loan, and the first frame after it meets a
// terminal with no room, while a deadline of the loop presents another: the
// frame presented from the callback is kept for the next wait, which draws
// it once the terminal has taken the one before.
TEST_F(SlowTerminalTest, AFramePresentedFromACallbackIsDrawnByTheNextWait) {
  Terminal& platform = Open();
  platform.Present(LetterFrame('A', 0), {1, 1, false});
  bool lent = false;
  platform.LendTerminal([&lent] { lent = true; });
  ASSERT_TRUE(platform.WaitUntil([&lent] { return lent; }, 1s));
  std::string got = testing::ReadAvailable(master_);
  FillWithPadding(terminal_);

  const ScreenCells from_callback = LetterFrame('T', 1);
  const auto presents = loop_.At(Clock::now() + 20ms, [&] {
    platform.Present(from_callback, {1, 1, false});
  });
  platform.TakeTerminalBack();
  platform.Present(LetterFrame('B', 1), {1, 1, false});
  EXPECT_EQ(platform.NextEvent(100ms), std::nullopt);

  got += CatchUp(platform);
  ModelTerminal shown(platform::kScreenColumns, platform::kScreenRows);
  ASSERT_TRUE(shown.Feed(got));
  EXPECT_EQ(Difference(shown, from_callback), std::nullopt);
  EXPECT_TRUE(shown.OnAlternateScreen());
}

// A stop while a frame waits for a full terminal gives the terminal back
// once the frame is out or thrown away, never in the middle of it; the
// continue then draws the latest frame whole.
TEST_F(SlowTerminalTest, AStopAndAContinueOnAFullTerminalEndOnTheLatestFrame) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = testing::StartChild([&] {
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(2);
    platform.Present(Frame('B'), {1, 1, false});
    for (;;) platform.NextEvent(std::chrono::hours(1));
  });
  ModelTerminal shown(platform::kScreenColumns, platform::kScreenRows);
  const auto drawn_a = Clock::now();
  std::string got;
  while (!ShowsTheFrame(shown, 'A') && Clock::now() - drawn_a < 5s) {
    got += testing::ReadAvailable(master_);
    shown = ModelTerminal(platform::kScreenColumns, platform::kScreenRows);
    ASSERT_TRUE(shown.Feed(got));
  }
  FillWithPadding(terminal_);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  std::this_thread::sleep_for(100ms);

  kill(child, SIGTSTP);
  ASSERT_TRUE(WIFSTOPPED(testing::WaitForChild(child)));
  ASSERT_TRUE(shown.Feed(Drawn()));
  EXPECT_TRUE(shown.AsTheUserHadIt());

  kill(child, SIGCONT);
  std::string after;
  auto quiet_since = Clock::now();
  while (Clock::now() - quiet_since < 300ms) {
    const std::string more = testing::ReadAvailable(master_);
    if (!more.empty()) quiet_since = Clock::now();
    after += more;
  }
  ASSERT_TRUE(shown.Feed(after));
  EXPECT_TRUE(shown.OnAlternateScreen());
  EXPECT_TRUE(ShowsTheFrame(shown, 'B'));

  kill(child, SIGTERM);
  testing::WaitForChild(child);
  EXPECT_TRUE(testing::SameSettings(TerminalSettings(), before_));
  close(go[0]);
  close(go[1]);
}

}  // namespace
}  // namespace ostravander::terminal
