// The terminal drawn on a model of a terminal that answers from the master
// side of a pseudo-terminal as the real one would: what the program writes
// is fed to it, and its answers to the cursor's and the status's requests
// are written back. Whatever the entry claims, a frame of long runs of the
// shade and of lines is whole on a terminal that repeats, on one that
// repeats only ASCII (tmux) and on one that repeats nothing (urxvt).

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <regex>
#include <string>
#include <thread>

#include "support/model_terminal.h"
#include "support/terminal_fixture.h"
#include "platform/code_page_437.h"
#include "terminal/terminal.h"

namespace ostravander::terminal {
namespace {

using platform::kScreenColumns;
using platform::kScreenRows;
using namespace testing;

constexpr std::uint8_t kShade = 0xB0;
constexpr std::uint8_t kLine = 0xC4;

// Rows of the shade, one row of a line, and a bottom row of an ASCII glyph.
platform::ScreenCells ShadeWithALine(int line_row, char bottom) {
  platform::ScreenCells cells;
  const platform::Attr attr =
      platform::Attribute(platform::PcColour::kWhite, platform::PcColour::kBlue);
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::uint8_t glyph = row == kScreenRows ? static_cast<std::uint8_t>(bottom)
                               : row == line_row  ? kLine
                                                  : kShade;
    for (int col = 1; col <= kScreenColumns; ++col) {
      cells[static_cast<std::size_t>((row - 1) * kScreenColumns + (col - 1))] = {glyph, attr};
    }
  }
  return cells;
}

::testing::AssertionResult ShowsCells(const ModelTerminal& terminal,
                                      const platform::ScreenCells& cells) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenColumns; ++col) {
      const std::size_t index = static_cast<std::size_t>((row - 1) * kScreenColumns + (col - 1));
      if (terminal.At(col, row).glyph != platform::Cp437Glyph(cells[index].ch)) {
        return ::testing::AssertionFailure() << "column " << col << " of row " << row << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::size_t Count(const std::string& bytes, const std::regex& pattern) {
  return static_cast<std::size_t>(
      std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), pattern), {}));
}

// The model's side of the pseudo-terminal, on a thread of its own until it
// is stopped; only then may the test look at the model.
class AnsweringModel {
 public:
  AnsweringModel(int master, ModelTerminal::Behaviour behaviour)
      : master_(master),
        model_(kScreenColumns, kScreenRows, behaviour),
        thread_([this] { Run(); }) {}
  ~AnsweringModel() { Stop(); }

  const ModelTerminal& Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return model_;
  }
  const std::string& Written() const { return written_; }
  bool Fed() const { return fed_; }

 private:
  void Run() {
    while (!stop_) {
      pollfd readable{master_, POLLIN, 0};
      if (poll(&readable, 1, 10) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(master_, chunk, sizeof chunk);
      if (got <= 0) continue;
      const std::string bytes(chunk, static_cast<std::size_t>(got));
      written_ += bytes;
      if (!model_.Feed(bytes)) fed_ = false;
      const std::string answers = model_.TakeAnswers();
      if (!answers.empty() && write(master_, answers.data(), answers.size()) < 0) fed_ = false;
    }
  }

  int master_;
  ModelTerminal model_;
  std::string written_;
  bool fed_ = true;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

class RepeatProbeTerminalTest : public TerminalFixture {};

TEST_F(RepeatProbeTerminalTest, AFrameOfLongRunsIsWholeWhereverTheEntryClaimsRepeats) {
  struct Case {
    const char* terminal;
    ModelTerminal::Behaviour behaviour;
    bool repeats_ascii;
    bool repeats_beyond_ascii;
  };
  const Case cases[] = {
      {"xterm", {}, true, true},
      {"tmux as xterm-256color", {.repeats_ascii_only = true}, true, false},
      {"urxvt as xterm-256color", {.ignores_repeats = true}, false, false},
  };
  // Those the probe writes, "CSI 1 b", which the renderer writes as "CSI b".
  const std::regex probe_repeat("\x1b\\[1b");
  const std::regex any_repeat("\x1b\\[[0-9]*b");
  const std::regex shade_repeat("\u2591\x1b\\[[0-9]*b");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    settings_.capabilities.repeat = true;  // as xterm-256color's entry has it
    AnsweringModel model(master_, c.behaviour);
    Terminal& platform = Open();
    platform.Present(ShadeWithALine(13, ' '), {1, 1, false});
    // The answers come in the loop, as a key would; the next frame is drawn
    // with what they showed.
    platform.WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    const platform::ScreenCells second = ShadeWithALine(5, '=');
    platform.Present(second, {1, 1, false});
    platform.WaitUntil([] { return false; }, std::chrono::milliseconds(100));
    const ModelTerminal& shown = model.Stop();
    const std::string& written = model.Written();
    ASSERT_TRUE(model.Fed());
    EXPECT_TRUE(ShowsCells(shown, second));
    EXPECT_EQ(shown.Requests().size(), 2u);
    const std::size_t probes = Count(written, probe_repeat);
    EXPECT_EQ(probes, 2u);
    EXPECT_EQ(Count(written, any_repeat) > probes, c.repeats_ascii);
    EXPECT_EQ(Count(written, shade_repeat) > 1, c.repeats_beyond_ascii);
    platform_.reset();
    ReadAvailable(master_);
  }
}

}  // namespace
}  // namespace ostravander::terminal
