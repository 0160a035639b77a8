/*
 * Checks that a script left unfinished by a one-wait program is reported, and a finished one is
 * not.
 */
#include "support/harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace ostravander::testing {

namespace keys = platform::keys;

namespace {

// The program of these tests: one key wait, then it ends.
void WaitOnce(Harness& h) { h.toolkit.WaitForEvent(); }

TEST(ScriptedHostTest, AScriptUsedUpPassesSilently) {
  Harness h;
  bool checked = false;
  // One wait covers both steps: the check runs on the way to the key.
  h.host.Then([&checked] { checked = true; }).Key(keys::kEnter);
  WaitOnce(h);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(ScriptUsedUp(h.host));
}

TEST(ScriptedHostTest, FailsWhenTheFlowEndsBeforeItsScriptDoes) {
  // Enter is taken, Esc and x remain: 2. The harness also ends inside the statement, where its
  // failures are caught.
  EXPECT_NONFATAL_FAILURE(
      {
        Harness h;
        h.host.Key(keys::kEnter).Key(keys::kEsc).Type("x");
        WaitOnce(h);
      },
      "steps never reached: 2");
}

TEST(ScriptedHostTest, FailsWhenAScheduledCheckNeverRan) {
  // The wait returns at Enter, so a check behind it needs another wait.
  EXPECT_NONFATAL_FAILURE(
      {
        Harness h;
        h.host.Key(keys::kEnter).Then([] {});
        WaitOnce(h);
      },
      "0 of 1 scheduled checks ran");
}

}  // namespace
}  // namespace ostravander::testing
