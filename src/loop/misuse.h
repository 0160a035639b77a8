#pragma once

namespace ostravander::loop {

// A rule of the loop broken by its caller (the loop run from inside its own
// callback, a task's result taken too soon) is a fault in the program, which
// no later step can mend: the program ends at once, in every build, with one
// line on stderr that names the rule, rather than going on undefined.
[[noreturn]] void AbortOnMisuse(const char* what) noexcept;

}  // namespace ostravander::loop
