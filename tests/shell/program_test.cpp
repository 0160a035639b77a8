#include "shell/program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>

#include "support/harness.h"
#include "support/program_screens.h"
#include "support/screen_looks.h"

namespace ostravander::shell {
namespace {

using platform::HeadlessPlatform;
using platform::InputEvent;
using testing::SameScreen;
namespace keys = ostravander::platform::keys;

using Lines = std::vector<HeadlessPlatform::ConsoleLine>;

// The two lines on the PC's black, which every terminal shows them on
// however light its own background.
TEST(ProgramTest, NormalRunRestoresTheTerminalThenSaysFarewell) {
  using enum platform::PcColour;
  constexpr platform::Attr kYellowOnBlack = platform::Attribute(kYellow, kBlack);
  constexpr platform::Attr kLightGreyOnBlack = platform::Attribute(kLightGrey, kBlack);
  testing::ScriptedHost host;
  testing::PassSplash(host);
  host.Keys({keys::kEnd, keys::kEnter, keys::kEnter});
  EXPECT_EQ(RunProgram(host.Roles()), 0);
  EXPECT_EQ(host.RestoreCount(), 1);
  const Lines expected = {
      {"Hey, thanks for using Ombrevaldo's Ostravander, v1.1", kYellowOnBlack, true},
      {"Give us a call at The Kelpstone BBS - (555) 555-0142 1200/2400/9600", kLightGreyOnBlack,
       true},
      {"", std::nullopt, true},
  };
  EXPECT_EQ(host.ConsoleLines(), expected);
}

// The motor wait comes first of all: its line goes to the user's own screen,
// before the program's screen is drawn.
TEST(ProgramTest, ARunningMotorIsWaitedForBeforeTheFirstFrame) {
  testing::ScriptedHost host;
  host.SetDisketteMotorStatus(0x01);
  host.RunDisketteMotorUntil(host.Now() + std::chrono::milliseconds(500));
  const auto motor_stops = host.Now() + std::chrono::milliseconds(500);
  host.OnEachPresent([&] {
    EXPECT_GE(host.Now(), motor_stops);
    EXPECT_FALSE(host.ConsoleLines().empty());
  });
  testing::PassSplash(host);
  host.Keys({keys::kEnd, keys::kEnter, keys::kEnter});
  EXPECT_EQ(RunProgram(host.Roles()), 0);
  ASSERT_FALSE(host.ConsoleLines().empty());
  EXPECT_EQ(host.ConsoleLines().front(), (platform::HeadlessPlatform::ConsoleLine{"Loading...", std::nullopt, false}));
}

TEST(ProgramTest, CtrlBreakRestoresTheTerminalWritesCaretCAndEndsWith255) {
  testing::ScriptedHost host;
  testing::PassSplash(host);
  host.Key(keys::kDown).Event(InputEvent::Break());
  EXPECT_EQ(RunProgram(host.Roles()), 255);
  EXPECT_EQ(host.RestoreCount(), 1);
  EXPECT_EQ(host.ConsoleLines(), (Lines{{"^C", std::nullopt, true}}));
  EXPECT_TRUE(host.ErrorLines().empty());
}

// A break held through a request to set the clock ends the program at the
// box with the outcome, and standard error then says what the box would have.
TEST(ProgramTest, ABreakDuringARequestTellsItsOutcomeAfterTheCaretC) {
  testing::ScriptedHost host;
  testing::PassSplash(host);
  host.Keys({keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::kTab, keys::kEnter});
  host.Type("1130").Key(keys::kF10).Event(InputEvent::Break());
  EXPECT_EQ(RunProgram(host.Roles()), 255);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(host.RestoreCount(), 1);
  EXPECT_EQ(host.ConsoleLines(), (Lines{{"^C", std::nullopt, true}}));
  EXPECT_EQ(host.ErrorLines(),
            (Lines{{"ostravander: the clock was set to 11:30:00 a.m.", std::nullopt, true}}));
}

TEST(ProgramTest, CtrlBreakTypedAheadOutlivesTheDrainingOfTypeAhead) {
  testing::ScriptedHost host;
  host.Keys({keys::kF1, 'x'}).Event(InputEvent::Break()).Key(keys::kEnter);
  EXPECT_EQ(RunProgram(host.Roles()), 255);
  EXPECT_EQ(host.DrainedEvents(), 3) << "the keys after the break go too, as on a terminal";
  EXPECT_EQ(host.ConsoleLines(), (Lines{{"^C", std::nullopt, true}}));
}

TEST(ProgramTest, CtrlCIsAnOrdinaryKey) {
  testing::ScriptedHost host;
  testing::PassSplash(host);
  host.Key(keys::kCtrlC).Keys({keys::kEnd, keys::kEnter, keys::kEnter});
  EXPECT_EQ(RunProgram(host.Roles()), 0);
  EXPECT_EQ(host.ConsoleLines().size(), 3u);
}

TEST(SplashAtStartUpTest, ShowsAfterTheFrameWithTheClockFieldStillBlank) {
  testing::ScriptedHost host;
  host.SetTime({10, 15, 0, 0});
  host.Pause().Wait(std::chrono::seconds(3));
  host.Then([&host] {
    EXPECT_TRUE(SameScreen(testing::ExpectedSplashOver(testing::ExpectedFrame()), host.Cells()));
  });
  host.Key(keys::kEnter).Pause();
  host.Then([&host] {
    EXPECT_TRUE(SameScreen(testing::ExpectedMenu(testing::kAboutItem).Text(67, 1, "10:15:03 a.m"),
                           host.Cells()));
  });
  host.Keys({keys::kEnd, keys::kEnter, keys::kEnter});
  EXPECT_EQ(RunProgram(host.Roles()), 0);
}

TEST(ProgramTest, ToolkitOutOfMemoryRestoresTheTerminalAndEndsWithItsLine) {
  testing::ScriptedHost host;
  toolkit::Toolkit toolkit(host, host, host, host);
  toolkit.SetScreenMemoryLimit(0);  // the menu's window cannot save what lies beneath
  EXPECT_EQ(RunProgram(toolkit, host.Roles()), 0);
  EXPECT_EQ(host.RestoreCount(), 1);
  EXPECT_EQ(host.ConsoleLines(),
            (Lines{{"Window error: Not enough memory to create window", std::nullopt, true}}));
}

// A host whose wait has failed for good at the main menu.
class FailingWaitHost : public testing::ScriptedHost {
 public:
  std::optional<InputEvent> NextEvent(std::chrono::milliseconds timeout) override {
    if (UnusedSteps().empty()) {
      throw std::system_error(ENOMEM, std::generic_category(), "the wait failed");
    }
    return ScriptedHost::NextEvent(timeout);
  }
};

// A host that can no longer wait ends the program at once: the terminal
// given back, the reason on standard error, no farewell, and a failure's
// exit status. So does a farewell that cannot be written.
TEST(ProgramTest, AFailingWaitOrAFarewellNotWrittenEndsWithTheRestoreAndAReason) {
  FailingWaitHost failing;
  testing::PassSplash(failing);
  EXPECT_EQ(RunProgram(failing.Roles()), kExitFailure);
  EXPECT_EQ(failing.RestoreCount(), 1);
  EXPECT_TRUE(failing.ConsoleLines().empty());
  ASSERT_EQ(failing.ErrorLines().size(), 1u);
  EXPECT_EQ(failing.ErrorLines()[0].text.rfind("ostravander: the wait failed", 0), 0u)
      << failing.ErrorLines()[0].text;
  EXPECT_TRUE(failing.ErrorLines()[0].after_restore);

  testing::ScriptedHost full_disk;
  testing::PassSplash(full_disk);
  full_disk.Keys({keys::kEnd, keys::kEnter, keys::kEnter});
  full_disk.FailConsoleLines();
  EXPECT_EQ(RunProgram(full_disk.Roles()), kExitFailure);
  EXPECT_EQ(full_disk.RestoreCount(), 1);
  EXPECT_EQ(full_disk.ErrorLines(),
            (Lines{{"ostravander: the farewell could not be written to standard output",
                    std::nullopt, true}}));
}

TEST(ProgramTest, NoLoadingLineWithoutADisketteMotor) {
  testing::ScriptedHost host;
  WaitForDiskMotor(host.Roles());
  EXPECT_TRUE(host.ConsoleLines().empty());
  EXPECT_EQ(host.Now().count(), 0);
}

TEST(ProgramTest, DisketteMotorWaitEndsWhenTheMotorStopsOrTheDeadlinePasses) {
  struct Case {
    const char* name;
    platform::TimeOfDay start;
    std::optional<int> motor_stops_after_ms;
    int min_wait_ms;
    int max_wait_ms;
  };
  const Case cases[] = {
      {"motor stops after two seconds", {8, 0, 0, 0}, 2000, 2000, 2020},
      // 91 ticks at 18.2 a second: five seconds.
      {"motor keeps running", {8, 0, 0, 0}, std::nullopt, 4990, 5060},
      // A first reading of 1,572,390 ticks or more wraps the deadline past
      // midnight, so the wait ends at its first check.
      {"deadline wraps at midnight", {23, 59, 57, 0}, std::nullopt, 0, 0},
      // 1,572,389 ticks: the deadline is a whole day's count, which the tick
      // count never shows, so it wraps too.
      {"deadline of exactly a day", {23, 59, 55, 0}, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    testing::ScriptedHost host;
    host.SetTime(c.start);
    host.SetDisketteMotorStatus(0x01);
    const auto start = host.Now();
    if (c.motor_stops_after_ms) {
      host.RunDisketteMotorUntil(start + std::chrono::milliseconds(*c.motor_stops_after_ms));
    }
    WaitForDiskMotor(host.Roles());
    const auto waited = (host.Now() - start).count();
    EXPECT_GE(waited, c.min_wait_ms) << c.name;
    EXPECT_LE(waited, c.max_wait_ms) << c.name;
    EXPECT_EQ(host.ConsoleLines(), (Lines{{"Loading...", std::nullopt, false}})) << c.name;
  }
}

}  // namespace
}  // namespace ostravander::shell
