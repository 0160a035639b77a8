#include "shell/command_line.h"

#include "product/product_facts.h"

namespace ostravander::shell {

namespace {

// Set by the build from the project's version.
constexpr const char* kVersion = OSTRAVANDER_VERSION;

std::string VersionText() { return std::string(product::kProductName) + " " + kVersion + "\n"; }

std::string UsageText() {
  return "Usage: ostravander [--help | --version]\n"
         "\n"
         "Ombrevaldo's Master of Time Program: a full-screen 80x25 PC-style text\n"
         "screen with a live clock, a main menu and the Time Control Window, which\n"
         "sets the system clock (that takes root or CAP_SYS_TIME).\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the name and version and exit\n"
         "\n"
         "Run it without arguments in a terminal of at least 80x25.\n"
         "See ostravander(1) for the screens and keys.\n";
}

}  // namespace

std::optional<std::string> CommandLineAnswer(std::span<const std::string_view> arguments) {
  for (std::string_view argument : arguments) {
    if (argument == "--help") return UsageText();
    if (argument == "--version") return VersionText();
  }
  return std::nullopt;
}

}  // namespace ostravander::shell
