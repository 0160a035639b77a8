#pragma once

#include <map>

#include "toolkit/form_item.h"

namespace ostravander::toolkit {

// The end codes a FormKeys map gives that move the focus rather than end.
inline constexpr std::uint16_t kFormNextItem = 1;
inline constexpr std::uint16_t kFormPreviousItem = 2;

// A form's key map: keys that act whatever item has the focus. It is never
// shown and never takes the focus. A new map has F10 (3), Tab (next item),
// Shift+Tab (previous item) and Esc (4).
class FormKeys : public FormItem {
 public:
  FormKeys();
  void MapKey(keys::KeyCode key, std::uint16_t code) { codes_[key] = code; }

  bool TakesFocus() const override { return false; }
  void Draw(FormSurface& /*surface*/, bool /*focused*/) const override {}
  std::optional<FormAction> FormKey(keys::KeyCode key) const override;

 private:
  std::map<keys::KeyCode, std::uint16_t> codes_;
};

}  // namespace ostravander::toolkit
