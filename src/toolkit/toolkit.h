#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/screen.h"

namespace ostravander::toolkit {

using platform::InputEvent;

// The text-window toolkit's state: the screen it draws, its colour scheme, the
// idle hook and the key wait. Every window, box and menu works through one.
class Toolkit {
 public:
  using IdleHook = std::function<void()>;

  // The toolkit draws on the display, waits on the input, reads the clock
  // for the turn of its second and beeps; it takes those roles of the host
  // alone.
  Toolkit(platform::Display& display, platform::Input& input, platform::Clock& clock,
          platform::Sound& sound)
      : display_(display), input_(input), clock_(clock), sound_(sound) {}
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  Screen& screen() { return screen_; }
  ColourScheme& Colours() { return colours_; }

  // The hook runs at each key wait and, while it is set, at each turn of the
  // clock's second during every wait of the toolkit's (a key wait, a pause,
  // a wait for the host), called from the wait's own code; the screen is
  // shown after it. An empty hook puts the toolkit's default, which does
  // nothing, back.
  void SetIdleHook(IdleHook hook) { idle_hook_ = std::move(hook); }

  // Whether the display shows box-drawing characters as lines.
  bool ShowsLineDrawing() const { return display_.ShowsLineDrawing(); }

  // Shows the screen as it stands now.
  void Present();
  // What the key wait does before it sleeps, and each turn of the second:
  // the idle hook, then the screen shown.
  void KeepScreenAlive();
  // The key wait: calls the idle hook, shows the screen and sleeps until an
  // event arrives or, with a hook set, the second turns, and then again.
  // Ctrl-Break raises BreakRequested.
  InputEvent WaitForEvent();
  // Lets the time pass until done holds (an empty one never does) or
  // timeout has passed, the hook kept at each turn of the second; whether
  // done holds. Events wait meanwhile.
  bool WaitUntil(const platform::Input::Condition& done, std::chrono::milliseconds timeout);

  // Where windows may be moved or zoomed to: the whole screen unless the
  // program keeps rows of its own, such as a title bar, out of their way.
  void SetDesktopArea(const Rect& area) { desktop_ = area; }
  const Rect& DesktopArea() const { return desktop_; }

  // The toolkit's answer to a key it does not take.
  void Beep() { sound_.Tone(2000, 100); }
  // Lets the time pass between the steps of an animation.
  void Pause(int milliseconds) { WaitUntil({}, std::chrono::milliseconds(milliseconds)); }
  // Throws away what was typed and clicked so far (a Ctrl-Break is kept).
  void DrainInput() { input_.DrainInput(); }
  // How long until a little after the clock's second turns.
  std::chrono::milliseconds TimeToNextSecond();

  // Screen memory: the cells that windows save beneath them. Claiming more
  // than the limit ends the program with a toolkit failure.
  void SetScreenMemoryLimit(std::optional<std::size_t> cells) { memory_limit_ = cells; }
  void ClaimScreenMemory(std::size_t cells);
  void ReleaseScreenMemory(std::size_t cells);
  // Windows shown now: each one holds a claim on the cells beneath it.
  int ShownWindows() const { return screen_claims_; }

 private:
  InputEvent Accept(const InputEvent& event);
  // How long a wait may last before the hook is due again.
  std::chrono::milliseconds UntilHookDue(std::chrono::milliseconds wanted);

  platform::Display& display_;
  platform::Input& input_;
  platform::Clock& clock_;
  platform::Sound& sound_;
  Screen screen_;
  ColourScheme colours_;
  IdleHook idle_hook_;
  Rect desktop_ = Screen::kWholeScreen;
  std::optional<std::size_t> memory_limit_;
  std::size_t memory_in_use_ = 0;
  int screen_claims_ = 0;
};

}  // namespace ostravander::toolkit
