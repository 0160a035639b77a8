#pragma once

#include <cstdint>
#include <optional>

#include "platform/key_codes.h"
#include "toolkit/end_codes.h"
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

// Where a form's items are drawn: positions count from the top-left cell of
// the form window's interior, as (1, 1).
class FormSurface {
 public:
  FormSurface(Toolkit& toolkit, int left, int top) : toolkit_(toolkit), left_(left), top_(top) {}
  int Col(int col) const { return left_ + col - 1; }
  int Row(int row) const { return top_ + row - 1; }
  Screen& screen() { return toolkit_.screen(); }
  const ColourScheme& Colours() { return toolkit_.Colours(); }
  void Beep() { toolkit_.Beep(); }
  void PutCursor(int col, int row) {
    screen().SetCursorPosition(Col(col), Row(row));
    screen().ShowCursor();
  }

 private:
  Toolkit& toolkit_;
  int left_;
  int top_;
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
  virtual FormAction OnKey(FormSurface& /*surface*/, keys::KeyCode /*key*/) {
    return FormAction::None();
  }
  virtual bool Covers(int /*col*/, int /*row*/) const { return false; }
  virtual FormAction OnClick(FormSurface& /*surface*/, int /*col*/, int /*row*/) {
    return FormAction::None();
  }
  // A key the item takes whatever item has the focus.
  virtual std::optional<FormAction> FormKey(keys::KeyCode /*key*/) const { return std::nullopt; }
};

}  // namespace ostravander::toolkit
