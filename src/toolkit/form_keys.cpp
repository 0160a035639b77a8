#include "toolkit/form_keys.h"

#include "toolkit/button_box.h"

namespace ostravander::toolkit {

FormKeys::FormKeys()
    : codes_{{keys::kF10, kEndAccept},
             {keys::kTab, kFormNextItem},
             {keys::kShiftTab, kFormPreviousItem},
             {keys::kEsc, kEndCancel}} {}

std::optional<FormAction> FormKeys::FormKey(keys::KeyCode key) const {
  const auto found = codes_.find(key);
  if (found == codes_.end()) return std::nullopt;
  switch (found->second) {
    case kFormNextItem: return FormAction::NextItem();
    case kFormPreviousItem: return FormAction::PreviousItem();
    default: return FormAction::End(found->second);
  }
}

}  // namespace ostravander::toolkit
