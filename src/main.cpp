#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "loop/event_loop.h"
#include "loop/starting_signals.h"
#include "platform/host.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "system/host_machine.h"
#include "system/local_clock.h"
#include "system/system_clock_setter.h"
#include "terminal/terminal.h"

namespace {

using namespace ostravander;

// The host as the program sees it, role by role: the screen, the keys, the
// bell and the console lines are the terminal's; the clock, setting it and
// the machine's figures are the system services'. All of them wait in the one
// loop.
int RunOnTerminal(terminal::Terminal& terminal, loop::EventLoop& loop,
                  const loop::StartingSignals& starting) {
  system::LocalClock clock;
  system::HostMachine machine;
  system::SystemClockSetter clock_setter(terminal.loan(), starting, loop);
  const platform::Host host{.display = terminal.display(),
                            .input = terminal.input(),
                            .clock = clock,
                            .clock_setter = clock_setter,
                            .machine = machine,
                            .sound = terminal.sound(),
                            .console = terminal.console()};
  return shell::RunProgram(host);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // Answered before the terminal is opened, so the screen stays as it is.
  if (const auto answer = shell::CommandLineAnswer(arguments)) {
    // A full disk or a closed pipe is a failure to answer.
    const bool written = std::fputs(answer->c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
  }
  // Before the terminal takes any signal over: a program started from here
  // gets them as the user gave them.
  const loop::StartingSignals starting = loop::ReadStartingSignals();
  loop::EventLoop loop;
  std::string error;
  auto terminal = terminal::Terminal::Open(loop, error);
  if (!terminal) {
    std::fprintf(stderr, "%s%s\n", shell::kErrorPrefix, error.c_str());
    return 1;
  }
  return RunOnTerminal(*terminal, loop, starting);
}
