#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostravander::shell {

// What the command line asks for, when it asks for a text on standard output
// instead of the program: the text for the first --help or --version. Every
// other argument is ignored, and with neither of them the program runs.
std::optional<std::string> CommandLineAnswer(std::span<const std::string_view> arguments);

}  // namespace ostravander::shell
