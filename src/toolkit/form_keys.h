#pragma once

#include <map>

#include "toolkit/end_codes.h"
#include "toolkit/form_item.h"

namespace ostravander::toolkit {

// A form's key map: keys that act whatever item has the focus. It is never
// shown and never takes the focus. A new map has F10 (kEndAccept), Tab
// (kEndNextItem), Shift+Tab (kEndPreviousItem) and Esc (kEndCancel).
class FormKeys : public FormItem {
 public:
  FormKeys();
  void MapKey(platform::keys::KeyCode key, EndCode code) { codes_[key] = code; }

  bool TakesFocus() const override { return false; }
  void Draw(FormSurface& /*surface*/, bool /*focused*/) const override {}
  std::optional<FormAction> FormKey(platform::keys::KeyCode key) const override;

 private:
  std::map<platform::keys::KeyCode, EndCode> codes_;
};

}  // namespace ostravander::toolkit
