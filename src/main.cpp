#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal_platform.h"
#include "shell/command_line.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // Answered before the terminal is opened, so the screen stays as it is.
  if (const auto answer = ostravander::shell::CommandLineAnswer(arguments)) {
    // A full disk or a closed pipe is a failure to answer.
    const bool written = std::fputs(answer->c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
  }
  std::string error;
  auto terminal = ostravander::platform::TerminalPlatform::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "%s%s\n", ostravander::shell::kErrorPrefix, error.c_str());
    return 1;
  }
  return ostravander::shell::RunProgram(ostravander::platform::HostOf(*terminal));
}
