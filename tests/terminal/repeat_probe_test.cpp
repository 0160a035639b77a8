// The probe of the terminal's repeats, played against model terminals that
// repeat as xterm, tmux and urxvt under xterm's name do, their answers read
// by the decoder as the program reads them.

#include "terminal/repeat_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/model_terminal.h"
#include "terminal/input_decoder.h"

namespace ostravander::terminal {
namespace {

using testing::ModelTerminal;
using Clock = RepeatProbe::Clock;

const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);
const RepeatProbe::Glyph kLetter{"x", ""};
const RepeatProbe::Glyph kShade{"\u2591", ""};
constexpr Repeats kAll{true, false};
constexpr Repeats kAsciiOnly{true, true};
constexpr Repeats kNone{false, false};

// The probe's bytes fed to the terminal, and what it answers fed back.
std::optional<Repeats> Probe(RepeatProbe& probe, ModelTerminal& terminal) {
  InputDecoder decoder;
  EXPECT_TRUE(terminal.Feed(probe.Ask(kLetter, kShade)));
  probe.Sent(kStart);
  decoder.Feed(terminal.TakeAnswers(), kStart);
  probe.Take(decoder.TakeCursorReports());
  return probe.Decided(kStart);
}

TEST(RepeatProbeTest, RepeatsAsFarAsTheTerminalShowsAndItsEntryClaims) {
  struct Case {
    const char* terminal;
    ModelTerminal::Behaviour behaviour;
    Repeats claimed;
    Repeats decided;
    int requests;
  };
  const Case cases[] = {
      {"xterm", {}, kAll, kAll, 2},
      {"tmux, known by TMUX", {.repeats_ascii_only = true}, kAsciiOnly, kAsciiOnly, 1},
      {"xterm within TMUX's claim", {}, kAsciiOnly, kAsciiOnly, 1},
      {"tmux as xterm-256color", {.repeats_ascii_only = true}, kAll, kAsciiOnly, 2},
      {"urxvt as xterm-256color", {.ignores_repeats = true}, kAll, kNone, 2},
  };
  for (const Case& c : cases) {
    RepeatProbe probe(c.claimed);
    ModelTerminal terminal(80, 25, c.behaviour);
    EXPECT_TRUE(probe.Due()) << c.terminal;
    EXPECT_EQ(Probe(probe, terminal), c.decided) << c.terminal;
    EXPECT_FALSE(probe.Due()) << c.terminal;
    EXPECT_EQ(terminal.Requests().size(), static_cast<std::size_t>(c.requests)) << c.terminal;
    EXPECT_EQ(probe.Decided(kStart + std::chrono::hours(1)), std::nullopt)
        << c.terminal << ": told once";
  }
  EXPECT_FALSE(RepeatProbe(kNone).Due()) << "an entry without the repeat is not asked";
}

// The patience counts from the probe's bytes leaving, not from their being
// queued behind a slow link.
TEST(RepeatProbeTest, WithoutEveryAnswerInTimeOnlyWhatWasShownRepeats) {
  RepeatProbe silent(kAll);
  silent.Ask(kLetter, kShade);
  EXPECT_EQ(silent.Decided(kStart + std::chrono::hours(1)), std::nullopt) << "not sent yet";
  silent.Sent(kStart);
  EXPECT_EQ(silent.Decided(kStart + RepeatProbe::kPatience - std::chrono::milliseconds(1)),
            std::nullopt);
  EXPECT_EQ(silent.Decided(kStart + RepeatProbe::kPatience), kNone);

  RepeatProbe half(kAll);
  half.Ask(kLetter, kShade);
  half.Sent(kStart);
  half.Take({{RepeatProbe::kAsciiRow, 3}});
  EXPECT_EQ(half.Decided(kStart), std::nullopt) << "the other answer may still come";
  EXPECT_EQ(half.Decided(kStart + RepeatProbe::kPatience), kAsciiOnly);

  RepeatProbe doubled(kAll);
  doubled.Ask(kLetter, kShade);
  doubled.Take({{RepeatProbe::kAsciiRow, 3}, {RepeatProbe::kAsciiRow, 3}, {9, 3},
                {RepeatProbe::kOtherRow, 3}});
  EXPECT_EQ(doubled.Decided(kStart), kNone) << "an answer not asked for is not believed";
}

}  // namespace
}  // namespace ostravander::terminal
