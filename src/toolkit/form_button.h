#pragma once

#include "toolkit/button_face.h"
#include "toolkit/form_item.h"

namespace ostravander::toolkit {

// A push button of a form: Enter while it has the focus, or a click on it,
// ends the form's run with its end code.
class FormButton : public FormItem {
 public:
  FormButton(int col, int row, std::string caption, EndCode end_code)
      : face_(col, row, std::move(caption)), end_code_(end_code) {}

  void Draw(FormSurface& surface, bool focused) const override;
  void PlaceCursor(FormSurface& surface) const override;
  FormAction OnKey(FormSurface& surface, platform::keys::KeyCode key) override;
  bool Covers(int col, int row) const override { return face_.Contains(col, row); }
  FormAction OnClick(FormSurface& /*surface*/, int /*col*/, int /*row*/) override {
    return FormAction::End(end_code_);
  }

 private:
  ButtonFace face_;  // at its position within the form's interior
  EndCode end_code_;
};

}  // namespace ostravander::toolkit
