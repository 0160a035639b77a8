#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_codes.h"
#include "toolkit/frame_style.h"
#include "toolkit/surface.h"
#include "toolkit/toolkit.h"

namespace ostravander::toolkit {

// A framed window on the text screen. Drawing it saves what lies beneath it
// and its shadow; destroying it puts all of that back, with the cursor as it
// was. What it shows is drawn on its interior's surface.
class Window {
 public:
  explicit Window(Toolkit& toolkit);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetWindowArea(int x1, int y1, int x2, int y2, FrameStyle frame_style);
  void SetWindowTitle(std::string title) { title_ = std::move(title); }
  void SetWindowColours(const WindowColourChanges& changes);
  void SetCloseIcon(bool on) { close_icon_ = on; }

  void DrawWindow();
  // DrawWindow, with the blank body growing out of the window's centre first.
  void GrowWindow();
  void DestroyWindow();
  bool IsShown() const { return shown_; }

  // The next key, or for a press of the left button keys::kCloseIcon on the
  // close icon and keys::kMouseLeft elsewhere, or keys::kMouseOther for the
  // middle or right button.
  platform::keys::KeyCode WaitForKey();

  // Ctrl+F5 moves the window with the arrow keys until Enter or Esc; a press
  // on the top border drags it until the button is released. Returns whether
  // the event was one of these (the move has then run to its end).
  bool HandleMove(const InputEvent& event);
  // Moves a shown window, never past the screen's edges.
  void MoveBy(int dx, int dy);
  // Writes the text across the screen from the position, keeping the
  // attributes there, into what lies beneath the window: hidden where the
  // window covers it, seen through a shadow that only recolours, straight
  // onto the screen elsewhere.
  void WriteBeneath(int col, int row, std::string_view text);

  const Rect& Area() const { return area_; }
  Rect Interior() const { return {area_.x1 + 1, area_.y1 + 1, area_.x2 - 1, area_.y2 - 1}; }
  // Where the window stands now: a surface taken before a move stays behind.
  Surface InteriorSurface() { return Surface(toolkit_.screen(), Interior()); }
  // The whole window, its frame included.
  Surface AreaSurface() { return Surface(toolkit_.screen(), area_); }
  FrameStyle Frame() const { return frame_style_; }
  const WindowColours& Colours() const { return colours_; }
  bool HasCloseIcon() const { return close_icon_; }
  bool OnCloseIcon(int col, int row) const;
  bool OnTopBorder(int col, int row) const;
  Toolkit& toolkit() { return toolkit_; }

 private:
  struct SavedCell {
    int col;
    int row;
    Cell cell;
  };

  std::vector<Rect> ShadowRects() const;
  // What DrawWindow and GrowWindow share: saving before, drawing after.
  void SaveState();
  void DrawWhole();
  void SaveBeneath();
  void RestoreBeneath();
  // Puts the text into the saved cells; tells, character by character,
  // whether the window keeps it from view.
  std::vector<bool> WriteIntoSaved(int col, int row, std::string_view text);
  void DrawShadow();
  void DrawFrameAndBody();
  void DrawCloseIconAndTitle();
  void KeyboardMove();
  void DragMove(int grab_col, int grab_row);
  Surface WholeScreen() { return Surface(toolkit_.screen()); }

  Toolkit& toolkit_;
  Rect area_{1, 1, platform::kScreenColumns, platform::kScreenRows};
  FrameStyle frame_style_ = FrameStyle::kSingle;
  std::string title_;
  WindowColours colours_;
  bool close_icon_ = true;
  bool shown_ = false;

  std::vector<SavedCell> beneath_;
  platform::TextCursor cursor_before_{};
};

}  // namespace ostravander::toolkit
