#pragma once

#include "support/headless_platform.h"
#include "support/golden_screen.h"
#include "toolkit/toolkit.h"

namespace ostravander::testing {

// Passes when the program came to every step of the host's script and ran
// every check scheduled in it; otherwise names what was left.
::testing::AssertionResult ScriptUsedUp(const platform::HeadlessPlatform& host);

// A headless host whose script must be used up: a flow that ends early, and
// so skips what the test meant to see, fails the test when the host goes.
class ScriptedHost : public platform::HeadlessPlatform {
 public:
  ScriptedHost() = default;
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;
  ~ScriptedHost() override { EXPECT_TRUE(ScriptUsedUp(*this)); }
};

// A fresh scripted host with a toolkit on it.
struct Harness {
  ScriptedHost host;
  toolkit::Toolkit toolkit{host, host, host, host};

  const platform::ScreenCells& Shown() const { return host.Cells(); }
};

}  // namespace ostravander::testing
