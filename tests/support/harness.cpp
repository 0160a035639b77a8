#include "support/harness.h"

namespace ostravander::testing {

::testing::AssertionResult ScriptUsedUp(const platform::HeadlessPlatform& host) {
  const std::vector<std::string> unused = host.UnusedSteps();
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

Golden ExpectedFrame() {
  Golden frame;
  frame.Fill({1, 1, 80, 25}, 176, 31);
  frame.Fill({1, 1, 80, 1}, ' ', 112);
  frame.Text(35, 1, "Ostravander", 116);
  frame.Fill({1, 25, 80, 25}, ' ', 112);
  frame.Text(2, 25, "OSTRAV", 116);
  frame.Text(12, 25, "\xB3", 112);
  return frame;
}

Golden ExpectedMenu(const MenuItemLook& current) {
  const std::string separator = "\xC3" + std::string(15, '\xC4') + "\xB4";
  Golden g = ExpectedFrame();
  g.Shadow(kMainMenuArea).Frame(kMainMenuArea, 27, 26).Text(34, 4, " Main Menu ", 31);
  g.Text(31, 9, separator, 27).Text(31, 11, separator, 27);
  for (const MenuItemLook& item : kMenuItems) g.Text(34, item.row, item.text, 26);
  g.Text(34, current.row, current.text, 112);
  g.Text(13, 25, current.hint);
  return g;
}

}  // namespace ostravander::testing
