/*
 * Draws a form's push button and ends the run on Enter or its hotkey.
 */
#include "toolkit/form_button.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

void FormButton::Draw(FormSurface& surface, bool focused) const {
  face_.Draw(surface, focused, surface.Colours().button);
}

void FormButton::PlaceCursor(FormSurface& surface) const {
  surface.PutCursor(face_.Col() + face_.Width() / 2, face_.Row());
}

FormAction FormButton::OnKey(FormSurface& /*surface*/, keys::KeyCode key) {
  if (key == keys::kEnter) return FormAction::End(end_code_);
  const char hotkey = face_.HotkeyLetter();
  // Reached only while the button has the focus, since the hotkey is tested in OnKey and not in
  // FormKey.
  if (IsLetterKey(key, hotkey)) return FormAction::End(end_code_);
  return FormAction::None();
}

}  // namespace ostravander::toolkit
