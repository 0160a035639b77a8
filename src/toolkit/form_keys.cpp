/*
 * Looks a key up in the form's map and turns its code into a form action.
 */
#include "toolkit/form_keys.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

FormKeys::FormKeys()
    : codes_{{keys::kF10, kEndAccept},
             {keys::kTab, kEndNextItem},
             {keys::kShiftTab, kEndPreviousItem},
             {keys::kEsc, kEndCancel}} {}

std::optional<FormAction> FormKeys::FormKey(keys::KeyCode key) const {
  const auto found = codes_.find(key);
  // An unmapped key gives no action, which leaves it to the other items and then the focused one.
  if (found == codes_.end()) return std::nullopt;
  switch (found->second) {
    case kEndNextItem: return FormAction::NextItem();
    case kEndPreviousItem: return FormAction::PreviousItem();
    default: return FormAction::End(found->second);
  }
}

}  // namespace ostravander::toolkit
