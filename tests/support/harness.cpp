/*
 * Judges whether a host's script was used up and lists what was left over.
 */
#include "support/harness.h"

namespace ostravander::testing {

::testing::AssertionResult ScriptUsedUp(const platform::HeadlessPlatform& host) {
  const std::vector<std::string> unused = host.UnusedSteps();
  // UnusedSteps leaves out pauses at the end of the script, so a script that ends in pauses still
  // passes.
  if (unused.empty() && host.ChecksRun() == host.ChecksScheduled()) {
    return ::testing::AssertionSuccess();
  }
  auto failure = ::testing::AssertionFailure()
                 << "the flow ended early: " << host.ChecksRun() << " of "
                 << host.ChecksScheduled() << " scheduled checks ran; steps never reached: "
                 << unused.size();
  for (const std::string& step : unused) failure << "\n  " << step;
  return failure;
}

}  // namespace ostravander::testing
