#include "shell/program.h"

#include <new>
#include <string>
#include <system_error>

#include "platform/timer_ticks.h"
#include "screens/splash_screen.h"
#include "shell/main_menu.h"
#include "product/product_facts.h"
#include "shell/screen_frame.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_failure.h"

namespace ostravander::shell {

namespace {

constexpr std::uint32_t kMotorWaitTicks = platform::TicksIn(std::chrono::seconds(5));
constexpr std::uint8_t kMotorBits = 0x0F;
constexpr std::chrono::milliseconds kMotorPoll{10};
// On the PC's black: the screen the farewell was written on was black, and
// the PC's yellow on a terminal's own background, where that is light,
// cannot be read.
constexpr platform::Attr kYellowOnBlack =
    platform::Attribute(platform::PcColour::kYellow, platform::PcColour::kBlack);
constexpr platform::Attr kLightGreyOnBlack =
    platform::Attribute(platform::PcColour::kLightGrey, platform::PcColour::kBlack);

bool MotorRunning(platform::Machine& machine) {
  return (machine.DisketteMotorStatus() & kMotorBits) != 0;
}

// Whether it got out whole.
bool WriteFarewell(platform::Console& console) {
  return console.WriteConsoleLine(std::string("Hey, thanks for using ") + product::kMaker +
                                      "'s " + product::kProductName + ", v" + product::kVersion,
                                  kYellowOnBlack) &&
         console.WriteConsoleLine(std::string("Give us a call at ") + product::kBoardName + " - " +
                                      product::kBoardTelephone + " 1200/2400/9600",
                                  kLightGreyOnBlack) &&
         console.WriteConsoleLine("");
}

void RunScreens(toolkit::Toolkit& toolkit, const platform::Host& host) {
  ProgramFlags flags;
  DrawScreenFrame(toolkit, flags);
  screens::SplashScreen(toolkit, host.input);
  MainMenu(toolkit, host, flags);
}

}  // namespace

void WaitForDiskMotor(const platform::Host& host) {
  platform::Machine& machine = host.machine;
  if (!MotorRunning(machine)) return;
  host.console.WriteConsoleLine("Loading...");
  std::uint32_t deadline = machine.TickCount() + kMotorWaitTicks;
  // The tick count here never reaches a whole day's count, so a deadline of
  // exactly that much wraps as well, or the wait would last until the motor
  // stopped.
  if (deadline >= platform::kTicksPerDay) deadline -= platform::kTicksPerDay;
  // The motor bits and the tick count change on their own; look at them a
  // hundred times a second rather than without pause.
  while (MotorRunning(machine) && machine.TickCount() < deadline) host.input.WaitUntil({}, kMotorPoll);
}

int RunProgram(const platform::Host& host) {
  toolkit::Toolkit toolkit(host.display, host.input, host.clock, host.sound);
  return RunProgram(toolkit, host);
}

int RunProgram(toolkit::Toolkit& toolkit, const platform::Host& host) {
  platform::Console& console = host.console;
  try {
    WaitForDiskMotor(host);
    RunScreens(toolkit, host);
  } catch (const toolkit::ToolkitFailure& failure) {
    console.RestoreTerminal();
    console.WriteConsoleLine(failure.what());
    return kExitNormal;
  } catch (const std::bad_alloc&) {
    console.RestoreTerminal();
    console.WriteConsoleLine(toolkit::kScreenCopyMemoryError);
    return kExitNormal;
  } catch (const toolkit::BreakRequested& interrupted) {
    console.RestoreTerminal();
    console.WriteConsoleLine("^C");
    if (!interrupted.untold().empty()) console.WriteErrorLine(std::string(kErrorPrefix) + interrupted.untold());
    return kExitBreak;
  } catch (const std::system_error& failure) {
    // The host can no longer wait: the program cannot go on.
    console.RestoreTerminal();
    console.WriteErrorLine(std::string(kErrorPrefix) + failure.what());
    return kExitFailure;
  }
  console.RestoreTerminal();
  if (WriteFarewell(console)) return kExitNormal;
  console.WriteErrorLine(std::string(kErrorPrefix) +
                         "the farewell could not be written to standard output");
  return kExitFailure;
}

}  // namespace ostravander::shell
