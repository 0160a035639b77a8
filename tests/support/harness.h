#pragma once

#include "platform/headless/headless_platform.h"
#include "shell/program_flags.h"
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
  toolkit::Toolkit toolkit{platform::HostOf(host)};
  shell::ProgramFlags flags;

  const platform::ScreenCells& Shown() const { return host.Cells(); }
};

// Closes the splash window at start-up with a key typed once it is up.
inline void PassSplash(platform::HeadlessPlatform& host) {
  host.Pause().Key(keys::kEnter).Pause();
}

// The program's frame as it should look, built independently of the code
// that draws it.
Golden ExpectedFrame();

// A line of the main menu that can be chosen, as the screen shows it.
struct MenuItemLook {
  const char* text;
  int row;
  const char* hint;
};
inline constexpr MenuItemLook kAboutItem{"About", 6, "About this Program."};
inline constexpr MenuItemLook kStoryItem{"Story", 7, "Even more about this program."};
inline constexpr MenuItemLook kCatalogItem{"Catalog", 8, "A Catalog of Fine Ombrevaldo Products"};
inline constexpr MenuItemLook kOstravanderItem{"Ostravander", 10, "Play with Time as if it were a toy."};
inline constexpr MenuItemLook kQuitItem{"Quit", 12, "Return to your girly-man operating system."};
inline constexpr MenuItemLook kMenuItems[] = {kAboutItem, kStoryItem, kCatalogItem,
                                              kOstravanderItem, kQuitItem};
inline constexpr toolkit::Rect kMainMenuArea{31, 4, 47, 13};

// The frame with the main menu waiting, the current item highlighted and its
// hint on the status bar; the clock field left blank.
Golden ExpectedMenu(const MenuItemLook& current);

}  // namespace ostravander::testing
