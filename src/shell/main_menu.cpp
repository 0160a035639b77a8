/*
 * Runs the main menu as a loop: the chosen line's code goes to Dispatch, which calls the matching
 * screen and then lets the menu ask again. The loop's only exit test is the flag in ProgramFlags,
 * which the Quit branch hands on. A scope object keeps the clock's idle hook in place meanwhile.
 */
#include "shell/main_menu.h"

#include "product/program_frame.h"
#include "screens/about_box.h"
#include "screens/catalog_window.h"
#include "screens/story_viewer.h"
#include "shell/exit_confirmation.h"
#include "timectl/master_of_time_prompt.h"
#include "timectl/title_bar_clock.h"
#include "toolkit/menu_window.h"

namespace ostravander::shell {

namespace {

enum MenuCode : std::uint16_t {
  kAbout = 1,
  kStory = 2,
  kCatalog = 3,
  kMasterOfTime = 5,
  kQuit = 99,
};

void AddMainMenuLines(toolkit::MenuWindow& menu) {
  menu.AddMenuText("");
  menu.AddMenuItem("About", kAbout, 0, "About this Program.");
  menu.AddMenuItem("Story", kStory, 0, "Even more about this program.");
  menu.AddMenuItem("Catalog", kCatalog, 0, "A Catalog of Fine Ombrevaldo Products");
  menu.AddMenuText("-");
  menu.AddMenuItem("Ostravander", kMasterOfTime, 0, "Play with Time as if it were a toy.");
  menu.AddMenuText("-");
  menu.AddMenuItem("Quit", kQuit, 0, "Return to your girly-man operating system.");
}

// Each screen is handed the roles of the host it uses.
void Dispatch(std::uint16_t code, toolkit::Toolkit& toolkit, const platform::Host& host,
              ProgramFlags& flags) {
  switch (code) {
    case kAbout: screens::AboutBox(toolkit, host.machine); break;
    case kStory: screens::StoryViewer(toolkit); break;
    case kCatalog: screens::CatalogWindow(toolkit, host.input); break;
    case kMasterOfTime: timectl::MasterOfTimePrompt(toolkit, host.clock, host.clock_setter); break;
    case kQuit: ExitConfirmation(toolkit, flags); break;
    // A code with no screen does nothing, and the loop asks again.
    default: break;
  }
}

// The title-bar clock goes with the menu, however the menu is left: its
// tick must not outlive the screen it writes on.
class TitleBarClockShown {
 public:
  TitleBarClockShown(toolkit::Toolkit& toolkit, platform::Clock& clock) : toolkit_(toolkit) {
    // The hook holds references, not copies, so the toolkit and the clock must both outlive this
    // object.
    toolkit.SetIdleHook([&toolkit, &clock] { timectl::TitleBarClock(toolkit, clock); });
  }
  // Clears the hook rather than putting an earlier one back, so two of these must not overlap.
  ~TitleBarClockShown() { toolkit_.SetIdleHook(nullptr); }
  TitleBarClockShown(const TitleBarClockShown&) = delete;
  TitleBarClockShown& operator=(const TitleBarClockShown&) = delete;

 private:
  toolkit::Toolkit& toolkit_;
};

}  // namespace

void MainMenu(toolkit::Toolkit& toolkit, const platform::Host& host, ProgramFlags& flags) {
  // Needs its name: an unnamed temporary would drop the hook at the end of this statement.
  // Declared before the menu, it is destroyed after it.
  const TitleBarClockShown clock_shown(toolkit, host.clock);
  toolkit::MenuWindow menu(toolkit);
  AddMainMenuLines(menu);
  menu.SetMenuPosition(0, 4);
  menu.SetHintPosition(product::kStatusHint.col, product::kStatusHint.row);
  menu.SetCurrentItem(1);
  menu.SetCloseIcon(false);
  menu.SetEscapeAllowed(false);
  menu.SetMenuFrame(toolkit::FrameStyle::kSingle, " Main Menu ");
  // The flag is tested after a choice, so the menu is offered at least once; a declined exit
  // leaves it false and the menu comes round again.
  do {
    Dispatch(menu.ChooseItem(), toolkit, host, flags);
  } while (!flags.quit_requested);
  menu.DestroyMenu();
}

}  // namespace ostravander::shell
