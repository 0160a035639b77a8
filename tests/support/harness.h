#pragma once

#include "platform/headless/headless_platform.h"
#include "shell/program_flags.h"
#include "support/golden_screen.h"
#include "toolkit/toolkit.h"

namespace ostravander::testing {

// A fresh headless host with a toolkit on it.
struct Harness {
  platform::HeadlessPlatform host;
  toolkit::Toolkit toolkit{host};
  shell::ProgramFlags flags;

  const platform::ScreenCells& Shown() const { return host.Cells(); }
};

// The program's frame as it should look, built independently of the code
// that draws it.
Golden ExpectedFrame();

}  // namespace ostravander::testing
