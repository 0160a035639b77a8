#include "shell/program.h"

#include <new>
#include <string>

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
constexpr int kMotorPollMs = 10;
constexpr int kYellow = platform::ColourNumber(platform::PcColour::kYellow);
constexpr int kLightGrey = platform::ColourNumber(platform::PcColour::kLightGrey);

bool MotorRunning(platform::Platform& host) {
  return (host.DisketteMotorStatus() & kMotorBits) != 0;
}

void WriteFarewell(platform::Platform& host) {
  host.WriteConsoleLine("Hey, thanks for using Ombrevaldo's Ostravander, v1.1", kYellow);
  host.WriteConsoleLine(std::string("Give us a call at The Kelpstone BBS - ") + product::kBoardTelephone +
                            " 1200/2400/9600",
                        kLightGrey);
  host.WriteConsoleLine("");
}

void RunScreens(toolkit::Toolkit& toolkit) {
  ProgramFlags flags;
  DrawScreenFrame(toolkit, flags);
  screens::SplashScreen(toolkit);
  MainMenu(toolkit, flags);
}

}  // namespace

void WaitForDiskMotor(platform::Platform& host) {
  if (!MotorRunning(host)) return;
  host.WriteConsoleLine("Loading...");
  std::uint32_t deadline = host.TickCount() + kMotorWaitTicks;
  // The tick count here never reaches a whole day's count, so a deadline of
  // exactly that much wraps as well, or the wait would last until the motor
  // stopped.
  if (deadline >= platform::kTicksPerDay) deadline -= platform::kTicksPerDay;
  // The motor bits and the tick count change on their own; look at them a
  // hundred times a second rather than without pause.
  while (MotorRunning(host) && host.TickCount() < deadline) host.Sleep(kMotorPollMs);
}

int RunProgram(platform::Platform& host) {
  toolkit::Toolkit toolkit(host);
  return RunProgram(toolkit);
}

int RunProgram(toolkit::Toolkit& toolkit) {
  platform::Platform& host = toolkit.Host();
  try {
    WaitForDiskMotor(host);
    RunScreens(toolkit);
  } catch (const toolkit::ToolkitFailure& failure) {
    host.RestoreConsole();
    host.WriteConsoleLine(failure.what());
    return kExitNormal;
  } catch (const std::bad_alloc&) {
    host.RestoreConsole();
    host.WriteConsoleLine(toolkit::kScreenCopyMemoryError);
    return kExitNormal;
  } catch (const toolkit::BreakRequested&) {
    host.RestoreConsole();
    host.WriteConsoleLine("^C");
    return kExitBreak;
  }
  host.RestoreConsole();
  WriteFarewell(host);
  return kExitNormal;
}

}  // namespace ostravander::shell
