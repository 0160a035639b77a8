/*
 * Turns the command-line arguments into a text to print, or into nothing when the program should
 * run. It only builds the string; printing and exiting are left to the caller.
 */
#include "shell/command_line.h"

#include "product/product_facts.h"

namespace ostravander::shell {

namespace {

std::string VersionText() {
  // Starting from a std::string makes each + a string join; two character pointers cannot be
  // added.
  return std::string(product::kProductName) + " " + product::kVersion + "\n";
}

std::string UsageText() {
  return std::string("Usage: ostravander [--help | --version]\n"
                     "\n") +
         product::kProgramTitle +
         ": a full-screen 80x25 PC-style text\n"
         "screen with a live clock, a main menu and the Time Control Window, which\n"
         "sets the system clock as timedatectl does (an administrator's password,\n"
         "or root).\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the name and version and exit\n"
         "\n"
         "Run it without arguments in a terminal of at least 80x25.\n"
         "See ostravander(1) for the screens and keys.\n";
}

}  // namespace

std::optional<std::string> CommandLineAnswer(std::span<const std::string_view> arguments) {
  // Order decides: --version --help gives the version text, --help --version the usage text.
  for (std::string_view argument : arguments) {
    if (argument == "--help") return UsageText();
    if (argument == "--version") return VersionText();
  }
  return std::nullopt;
}

}  // namespace ostravander::shell
