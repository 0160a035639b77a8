#pragma once

#include <string>
#include <vector>

// How the tests start the program: without the right to set the clock, and
// with a library of theirs loaded into it.
namespace ostravander::e2e {

// How to start a command so that the kernel refuses to let it set the clock,
// or why that cannot be had here.
struct Unprivileged {
  std::vector<std::string> prefix;
  std::string why_not;
};

Unprivileged FindUnprivileged();

// NAME=value settings that load the library into the program ahead of the
// rest, the sanitizer runtime included.
std::vector<std::string> PreloadSettings(const std::string& library);

// The NAME=value setting that adds options ("handle_segv=0") to the address
// sanitizer's, for a program built with it.
std::string SanitizerSetting(const std::string& options);

}  // namespace ostravander::e2e
