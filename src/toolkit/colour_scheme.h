#pragma once

#include <cstdint>

namespace ostravander::toolkit {

using Attr = std::uint8_t;

struct WindowColours {
  Attr border = 0;
  Attr body = 0;
  Attr title = 0;
  Attr close_icon = 0;
};

struct MenuColours {
  Attr frame = 0;
  Attr title = 0;
  Attr close_icon = 0;
  Attr highlighted_hotkey = 0;
  Attr highlighted_text = 0;
  Attr hotkey = 0;
  Attr text = 0;  // also the menu's blank interior
  Attr unselectable = 0;
};

// Four attributes for the parts of a captioned item: its text and its marked
// hotkey letters, without and with the focus (or the cursor bar).
struct CaptionColours {
  Attr text = 0;
  Attr hotkey = 0;
  Attr focus_text = 0;
  Attr focus_hotkey = 0;
};

struct EntryFieldColours {
  Attr unfocused = 0;
  Attr focused = 0;
  Attr mask = 0;
  Attr inactive = 0;  // form items that cannot take the focus
};

struct ShadowSettings {
  int position = 3;  // 0 upper left, 1 upper right, 2 lower left, 3 lower right
  Attr attr = 8;
  std::uint8_t ch = ' ';  // a blank only recolours the cells it covers

  bool RecoloursOnly() const { return ch == ' '; }
  bool Right() const { return (position & 1) != 0; }
  bool Lower() const { return (position & 2) != 0; }
};

// The toolkit-wide default colours that every window, menu and field takes
// when it is created.
class ColourScheme {
 public:
  void SetMenuColours(Attr frame, Attr title, Attr close_icon, Attr highlighted_hotkey,
                      Attr highlighted_text, Attr hotkey, Attr text, Attr unselectable) {
    menu = {frame, title, close_icon, highlighted_hotkey, highlighted_text, hotkey, text,
            unselectable};
  }
  // The order of the arguments is that of the scheme: border, body, close
  // icon, title.
  void SetDefaultWindowColours(Attr border, Attr body, Attr close_icon, Attr title) {
    window = {border, body, title, close_icon};
  }
  void SetEntryFieldColours(Attr unfocused, Attr focused, Attr mask, Attr inactive) {
    entry_field = {unfocused, focused, mask, inactive};
  }
  void SetRadioColours(Attr text, Attr hotkey, Attr bar_text, Attr bar_hotkey) {
    radio = {text, hotkey, bar_text, bar_hotkey};
  }
  void SetLabelColours(Attr text, Attr hotkey, Attr focus_text, Attr focus_hotkey) {
    label = {text, hotkey, focus_text, focus_hotkey};
  }
  void SetButtonColours(Attr text, Attr hotkey, Attr focus_text, Attr focus_hotkey) {
    button = {text, hotkey, focus_text, focus_hotkey};
  }
  void SetWindowShadow(int position, Attr attr, std::uint8_t ch) { shadow = {position, attr, ch}; }

  // The toolkit's own defaults, in force until the program sets its scheme.
  WindowColours window{7, 7, 15, 15};
  MenuColours menu{7, 15, 15, 112, 112, 15, 7, 8};
  EntryFieldColours entry_field{112, 112, 112, 112};
  CaptionColours radio{7, 15, 112, 112};
  CaptionColours label{7, 15, 15, 15};
  CaptionColours button{32, 46, 47, 46};
  ShadowSettings shadow{};
};

}  // namespace ostravander::toolkit
