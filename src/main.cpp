#include <cstdio>
#include <string>

#include "platform/terminal/terminal_platform.h"
#include "shell/program.h"

int main() {
  std::string error;
  auto terminal = ostravander::platform::TerminalPlatform::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "ostravander: %s\n", error.c_str());
    return 1;
  }
  return ostravander::shell::RunProgram(*terminal);
}
