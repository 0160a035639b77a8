#include <time.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "launch.h"
#include "program_test.h"

namespace ostravander::e2e {
namespace {

// The wall clock's distance from the monotonic clock, which setting the
// machine's time would change.
double WallClockOffsetSeconds() {
  timespec wall{};
  timespec steady{};
  clock_gettime(CLOCK_REALTIME, &wall);
  clock_gettime(CLOCK_MONOTONIC, &steady);
  return static_cast<double>(wall.tv_sec - steady.tv_sec) +
         static_cast<double>(wall.tv_nsec - steady.tv_nsec) / 1e9;
}

bool PromptShown(const CapturedScreen& s) {
  return s.Contains(" Master of Time ") && s.Contains("The Current Time, Oh Father, Is") &&
         s.Contains(" Accept ") && s.Contains(" Refuse  ");
}

bool FormShown(const CapturedScreen& s) {
  return s.Contains(" Time Control Window ") && s.Contains("New Time:");
}

bool BackAtOstravanderItem(const CapturedScreen& s) {
  return MenuWithHint(s, kOstravanderHint) && !PromptShown(s) && !FormShown(s);
}

// Every test here walks to the time entry form and asks for 11 p.m., from a
// program that runs without the right to set the machine's clock.
class TimeSettingTest : public ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
    if (IsSkipped()) return;
    offset_before_ = WallClockOffsetSeconds();
  }

  void TearDown() override {
    if (!IsSkipped()) {
      EXPECT_NEAR(WallClockOffsetSeconds(), offset_before_, 0.5) << "the machine's clock moved";
    }
  }

  // The program with the clock of its own that the shim gives it.
  PaneOptions WithClockShim() const {
    PaneOptions options;
    options.environment = PreloadSettings(staged().clock_shim());
    return options;
  }

  // Main menu, Ostravander item, Refuse in the prompt: the time entry form.
  void OpenTimeEntryForm() {
    pane().Keys({"Down", "Down", "Down"});
    ASSERT_TRUE(pane().WaitFor(
        [](const CapturedScreen& s) { return MenuWithHint(s, kOstravanderHint); }));
    pane().Keys({"Enter"});
    const ScreenWait prompt = pane().WaitFor(PromptShown);
    ASSERT_TRUE(prompt) << prompt.screen.Dump();
    pane().Keys({"Tab", "Enter"});
    const ScreenWait form = pane().WaitFor(FormShown);
    ASSERT_TRUE(form) << form.screen.Dump();
  }

  // Types 11 into the time field, selects PM and presses F10.
  void AskForElevenPm() {
    pane().Type("11");
    const ScreenWait typed = pane().WaitFor(
        [](const CapturedScreen& s) { return s.Text(32, 9, 3) == "11:"; });
    ASSERT_TRUE(typed) << typed.screen.Dump();
    pane().Keys({"Tab", "Down", "Space"});
    const ScreenWait pm = pane().WaitFor([](const CapturedScreen& s) {
      return s.Text(46, 10, 6) == "(\u2219) PM" && s.Text(46, 9, 6) == "( ) AM";
    });
    ASSERT_TRUE(pm) << "PM is not selected:\n" << pm.screen.Dump();
    pane().Keys({"F10"});
  }

  double offset_before_ = 0;
};

TEST_F(TimeSettingTest, NewTimeShowsOnTheTitleBar) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(WithClockShim()));
  ASSERT_NO_FATAL_FAILURE(OpenTimeEntryForm());
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(AskForElevenPm());

  const ScreenWait confirmed = pane().WaitFor([](const CapturedScreen& s) {
    return s.Contains(" Confirmation ") && s.Contains("The Fabric of Time has been altered") &&
           s.Contains("by your thunderous command.");
  });
  ASSERT_TRUE(confirmed) << confirmed.screen.Dump();
  static const std::regex kElevenPm(R"(^11:00:0\d p\.m$)");
  const ScreenWait clock = pane().WaitFor(
      [](const CapturedScreen& s) { return std::regex_match(ClockField(s), kElevenPm); });
  EXPECT_TRUE(clock) << "title bar shows \"" << ClockField(clock.screen) << "\"";

  pane().Keys({"Enter"});
  const ScreenWait back = pane().WaitFor(BackAtOstravanderItem);
  ASSERT_TRUE(back) << back.screen.Dump();
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 0);
}

TEST_F(TimeSettingTest, RefusedWithoutPrivilegeAndNothingChanges) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  ASSERT_NO_FATAL_FAILURE(OpenTimeEntryForm());
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(AskForElevenPm());

  const ScreenWait refused = pane().WaitFor([](const CapturedScreen& s) {
    return s.Contains("Time itself resists you, my Lord.") &&
           s.Contains("Only the administrator may set the clock.");
  });
  ASSERT_TRUE(refused) << refused.screen.Dump();
  EXPECT_FALSE(refused.screen.Contains("The Fabric of Time has been altered"));
  const std::optional<int> shown = ClockFieldSeconds(ClockField(refused.screen));
  ASSERT_TRUE(shown.has_value()) << ClockField(refused.screen);
  EXPECT_LE(SecondsApart(*shown, LocalSecondsOfDay()), 2) << ClockField(refused.screen);
}

}  // namespace
}  // namespace ostravander::e2e
