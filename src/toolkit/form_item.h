#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key_codes.h"
#include "toolkit/end_codes.h"
#include "toolkit/surface.h"
#include "toolkit/toolkit.h"

namespace ostravander::toolkit {

// What a form item asks of its form after a key or a click.
struct FormAction {
  enum class Kind { kNone, kNextItem, kPreviousItem, kEnd };
  Kind kind = Kind::kNone;
  EndCode end_code = 0;

  static FormAction None() { return {}; }
  static FormAction NextItem() { return {Kind::kNextItem, 0}; }
  static FormAction PreviousItem() { return {Kind::kPreviousItem, 0}; }
  static FormAction End(EndCode code) { return {Kind::kEnd, code}; }
};

// Where a form's items are drawn: the form window's interior, with the
// scheme's colours and the tone for a key an item refuses.
class FormSurface : public Surface {
 public:
  FormSurface(Toolkit& toolkit, const Rect& interior)
      : Surface(toolkit.screen(), interior), toolkit_(toolkit) {}
  const ColourScheme& Colours() { return toolkit_.Colours(); }
  void Beep() { toolkit_.Beep(); }
  // Moves the text cursor there and shows it.
  void PutCursor(int col, int row) {
    MoveCursor(col, row);
    toolkit_.screen().ShowCursor();
  }

 private:
  Toolkit& toolkit_;
};

// One item of an EntryForm. Positions are relative to the form's interior.
class FormItem {
 public:
  virtual ~FormItem() = default;

  virtual bool TakesFocus() const { return true; }
  virtual void Draw(FormSurface& surface, bool focused) const = 0;
  // Puts the text cursor where it stands while the item has the focus.
  virtual void PlaceCursor(FormSurface& /*surface*/) const {}
  virtual void GainFocus() {}
  virtual FormAction OnKey(FormSurface& /*surface*/, platform::keys::KeyCode /*key*/) {
    return FormAction::None();
  }
  // Text pasted while the item has the focus: thrown away unless the item
  // takes text. Nothing in it is a key.
  virtual void OnPaste(FormSurface& /*surface*/, std::string_view /*text*/) {}
  virtual bool Covers(int /*col*/, int /*row*/) const { return false; }
  virtual FormAction OnClick(FormSurface& /*surface*/, int /*col*/, int /*row*/) {
    return FormAction::None();
  }
  // A key the item takes whatever item has the focus.
  virtual std::optional<FormAction> FormKey(platform::keys::KeyCode /*key*/) const {
    return std::nullopt;
  }
};

}  // namespace ostravander::toolkit
