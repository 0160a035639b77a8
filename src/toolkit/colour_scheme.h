#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc_colour.h"

namespace ostravander::toolkit {

using platform::Attr;
using platform::Attribute;
using platform::PcColour;

// The roles of each colour set are named, so a scheme reads as
// WindowColours{.border = ..., .body = ..., .title = ..., .close_icon = ...}.

struct WindowColours {
  Attr border = {};
  Attr body = {};
  Attr title = {};
  Attr close_icon = {};
  friend bool operator==(const WindowColours&, const WindowColours&) = default;
};

// A change to a window's colours: a role left empty keeps the colour the
// window has.
struct WindowColourChanges {
  std::optional<Attr> border = {};
  std::optional<Attr> body = {};
  std::optional<Attr> title = {};
  std::optional<Attr> close_icon = {};
};

struct MenuColours {
  Attr frame = {};
  Attr title = {};
  Attr close_icon = {};
  Attr highlighted_hotkey = {};
  Attr highlighted_text = {};
  Attr hotkey = {};
  Attr text = {};  // also the menu's blank interior
  Attr unselectable = {};
  friend bool operator==(const MenuColours&, const MenuColours&) = default;
};

// Four attributes for the parts of a captioned item: its text and its marked
// hotkey letters, without and with the focus (or the cursor bar).
struct CaptionColours {
  Attr text = {};
  Attr hotkey = {};
  Attr focus_text = {};
  Attr focus_hotkey = {};
  friend bool operator==(const CaptionColours&, const CaptionColours&) = default;
};

struct EntryFieldColours {
  Attr unfocused = {};
  Attr focused = {};
  Attr mask = {};
  Attr inactive = {};  // form items that cannot take the focus
  friend bool operator==(const EntryFieldColours&, const EntryFieldColours&) = default;
};

// Where a window's shadow falls: bit 0 to the right, bit 1 below.
enum class ShadowPosition { kUpperLeft = 0, kUpperRight = 1, kLowerLeft = 2, kLowerRight = 3 };

struct ShadowSettings {
  ShadowPosition position = ShadowPosition::kLowerRight;
  Attr attr = Attribute(PcColour::kDarkGrey);
  std::uint8_t ch = ' ';  // a blank only recolours the cells it covers

  bool RecoloursOnly() const { return ch == ' '; }
  bool Right() const { return (static_cast<int>(position) & 1) != 0; }
  bool Lower() const { return (static_cast<int>(position) & 2) != 0; }
  friend bool operator==(const ShadowSettings&, const ShadowSettings&) = default;
};

// The toolkit-wide default colours that every window, menu and field takes
// when it is created. A new scheme holds the toolkit's own defaults, in force
// until the program sets its own.
struct ColourScheme {
  WindowColours window{.border = Attribute(PcColour::kLightGrey),
                       .body = Attribute(PcColour::kLightGrey),
                       .title = Attribute(PcColour::kWhite),
                       .close_icon = Attribute(PcColour::kWhite)};
  MenuColours menu{.frame = Attribute(PcColour::kLightGrey),
                   .title = Attribute(PcColour::kWhite),
                   .close_icon = Attribute(PcColour::kWhite),
                   .highlighted_hotkey = Attribute(PcColour::kBlack, PcColour::kLightGrey),
                   .highlighted_text = Attribute(PcColour::kBlack, PcColour::kLightGrey),
                   .hotkey = Attribute(PcColour::kWhite),
                   .text = Attribute(PcColour::kLightGrey),
                   .unselectable = Attribute(PcColour::kDarkGrey)};
  EntryFieldColours entry_field{.unfocused = Attribute(PcColour::kBlack, PcColour::kLightGrey),
                                .focused = Attribute(PcColour::kBlack, PcColour::kLightGrey),
                                .mask = Attribute(PcColour::kBlack, PcColour::kLightGrey),
                                .inactive = Attribute(PcColour::kBlack, PcColour::kLightGrey)};
  CaptionColours radio{.text = Attribute(PcColour::kLightGrey),
                       .hotkey = Attribute(PcColour::kWhite),
                       .focus_text = Attribute(PcColour::kBlack, PcColour::kLightGrey),
                       .focus_hotkey = Attribute(PcColour::kBlack, PcColour::kLightGrey)};
  CaptionColours label{.text = Attribute(PcColour::kLightGrey),
                       .hotkey = Attribute(PcColour::kWhite),
                       .focus_text = Attribute(PcColour::kWhite),
                       .focus_hotkey = Attribute(PcColour::kWhite)};
  CaptionColours button{.text = Attribute(PcColour::kBlack, PcColour::kGreen),
                        .hotkey = Attribute(PcColour::kYellow, PcColour::kGreen),
                        .focus_text = Attribute(PcColour::kWhite, PcColour::kGreen),
                        .focus_hotkey = Attribute(PcColour::kYellow, PcColour::kGreen)};
  ShadowSettings shadow{};
  friend bool operator==(const ColourScheme&, const ColourScheme&) = default;
};

}  // namespace ostravander::toolkit
