#include "screens/catalog_window.h"

#include <gtest/gtest.h>

#include "shell/main_menu.h"
#include "shell/screen_frame.h"
#include "support/harness.h"

namespace ostravander::screens {
namespace {

using platform::InputEvent;
using testing::Golden;
using testing::SameScreen;
namespace keys = ostravander::keys;

constexpr toolkit::Rect kCatalog{15, 4, 65, 19};

Golden ExpectedCatalogOver(Golden g) {
  g.Shadow(kCatalog).Frame(kCatalog, 41, 47).Text(27, 4, " Other Ombrevaldo Programs ", 42);
  g.Text(17, 6, "TYPHOON", 43).Text(27, 6, "Summons a mighty wind to sweep your", 47);
  g.Text(27, 7, "hard disk clean of unworthy files.", 47);
  g.Text(17, 9, "GOLIATH", 43).Text(27, 9, "Makes a giant of your humble 640K and", 47);
  g.Text(27, 10, "bids lesser programs kneel before it.", 47);
  g.Text(17, 12, "SOOTHSAY", 43).Text(27, 12, "Reads the entrails of your batch files", 47);
  g.Text(27, 13, "and foretells which will betray you.", 47);
  g.Text(30, 15, "The Kelpstone BBS", 41).Text(31, 16, "Home of Ombrevaldo", 41);
  g.Text(33, 17, "(555) 555-0142", 43);
  return g;
}

TEST(CatalogWindowTest, ShowsTheProgramsAndTheBoardUntilAnyKeyOrButton) {
  const InputEvent closers[] = {
      InputEvent::Key('a'),         InputEvent::Key(keys::kEnter), InputEvent::Key(keys::kEsc),
      InputEvent::Key(keys::kF10),  InputEvent::Key(keys::kUp),    InputEvent::Press(40, 10),
      InputEvent::Press(17, 4),  // where a close icon would be
      InputEvent::Press(3, 23),  // outside the window
      InputEvent::OtherButton(40, 10),
  };
  for (const InputEvent& closer : closers) {
    testing::Harness h;
    shell::DrawScreenFrame(h.toolkit, h.flags);
    h.host.Then([&h] {
      EXPECT_TRUE(SameScreen(ExpectedCatalogOver(testing::ExpectedFrame()), h.Shown()));
    });
    h.host.Event(closer);
    CatalogWindow(h.toolkit, h.host);
    EXPECT_TRUE(h.host.ScriptDone()) << closer.key;
    h.toolkit.Present();
    EXPECT_TRUE(SameScreen(testing::ExpectedFrame(), h.Shown())) << closer.key;
  }
}

TEST(CatalogWindowTest, KeysTypedAheadAndAfterTheClosingKeyDoNotReachTheMenu) {
  testing::Harness h;
  h.host.SetTime({10, 15, 0, 0});
  shell::DrawScreenFrame(h.toolkit, h.flags);
  Golden menu = testing::ExpectedMenu(testing::kCatalogItem).Text(67, 1, "10:15:02 a.m");
  Golden no_hint = menu;
  no_hint.Text(13, 25, std::string(68, ' '), 112);
  h.host.Keys({keys::kDown, keys::kDown, keys::kEnter, keys::kEnter});  // Enter pressed twice
  h.host.Wait(std::chrono::seconds(2));  // the title-bar clock runs on above the catalog
  h.host.Then([&] { EXPECT_TRUE(SameScreen(ExpectedCatalogOver(no_hint), h.Shown())); });
  h.host.Keys({'x', keys::kDown, keys::kDown, keys::kEnter}).Pause();
  h.host.Then([&] { EXPECT_TRUE(SameScreen(menu, h.Shown())); });
  h.host.Keys({keys::kEnd, keys::kEnter, keys::kEnter});
  shell::MainMenu(h.toolkit, platform::HostOf(h.host), h.flags);
  EXPECT_TRUE(h.host.ScriptDone());
  EXPECT_EQ(h.host.DrainedEvents(), 4);
}

}  // namespace
}  // namespace ostravander::screens
