#include "timectl/error_box.h"

#include "timectl/dialog_lines.h"
#include "toolkit/message_box.h"

namespace ostravander::timectl {

void ErrorBox(toolkit::Toolkit& toolkit, std::string_view first_line, std::string_view second_line) {
  toolkit::MessageBox box(toolkit, toolkit::FrameStyle::kSingle, " Error ");
  using enum toolkit::PcColour;
  box.window().SetWindowColours({.border = Attribute(kLightRed, kRed),
                                 .body = Attribute(kWhite, kRed),
                                 .title = Attribute(kLightCyan, kRed),
                                 .close_icon = Attribute(kLightCyan, kRed)});
  box.AppendLine("");
  box.AppendLine(DialogLine(first_line));
  box.AppendLine(DialogLine(second_line));
  box.AppendLine("");
  box.ShowModal();
}

}  // namespace ostravander::timectl
