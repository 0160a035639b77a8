/*
 * Builds a red modal box of centred lines and returns once ShowModal does. The two-line form
 * passes its second line on as a span of one, so the layout and colours live in the span form
 * alone.
 */
#include "timectl/error_box.h"

#include "timectl/dialog_lines.h"
#include "toolkit/message_box.h"

namespace ostravander::timectl {

void ErrorBox(toolkit::Toolkit& toolkit, std::string_view first_line, std::string_view second_line) {
  // The span only points at this string, so it must live until the modal call below has returned.
  const std::string second(second_line);
  ErrorBox(toolkit, first_line, std::span<const std::string>(&second, 1));
}

void ErrorBox(toolkit::Toolkit& toolkit, std::string_view first_line,
              std::span<const std::string> more_lines) {
  toolkit::MessageBox box(toolkit, toolkit::FrameStyle::kSingle, " Error ");
  using enum toolkit::PcColour;
  box.window().SetWindowColours({.border = Attribute(kLightRed, kRed),
                                 .body = Attribute(kWhite, kRed),
                                 .title = Attribute(kLightCyan, kRed),
                                 .close_icon = Attribute(kLightCyan, kRed)});
  box.AppendLine("");
  box.AppendLine(DialogLine(first_line));
  for (const std::string& line : more_lines) box.AppendLine(DialogLine(line));
  box.AppendLine("");
  box.ShowModal();
}

}  // namespace ostravander::timectl
