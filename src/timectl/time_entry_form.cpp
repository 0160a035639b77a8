#include "timectl/time_entry_form.h"

#include <memory>
#include <string>
#include <vector>

#include "product/program_frame.h"
#include "timectl/clock_refusal.h"
#include "timectl/clock_text.h"
#include "timectl/dialog_lines.h"
#include "timectl/error_box.h"
#include "toolkit/end_codes.h"
#include "toolkit/entry_form.h"
#include "toolkit/form_button.h"
#include "toolkit/form_keys.h"
#include "toolkit/message_box.h"
#include "toolkit/picture_field.h"
#include "toolkit/prompt_box.h"
#include "toolkit/radio_field.h"
#include "toolkit/surface.h"
#include "toolkit/toolkit_failure.h"

namespace ostravander::timectl {

namespace {

// The radio choice taken as a.m.; it depends on AM being added before PM in the form below.
constexpr int kAm = 1;
constexpr const char* kInvalidTime = "That is not a valid time, my Lord.";

struct EnteredTime {
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
};

// Hour, minute and second texts are two characters each of what was typed;
// a part the entry does not reach is shorter or empty.
EnteredTime ReadEntry(const std::string& typed) {
  // The size test keeps substr from throwing on a start beyond the end. "0905" gives "09", "05"
  // and an empty text for the second.
  const auto part = [&typed](std::size_t first) {
    return toolkit::TextToNumber(first < typed.size() ? typed.substr(first, 2) : "");
  };
  // The offsets leave no room for colons, so the field's value must come without those of its
  // picture.
  return {part(0), part(2), part(4)};
}

// Every check is made, and each one that fails shows its own box.
bool CheckEntry(toolkit::Toolkit& toolkit, const EnteredTime& time) {
  bool valid = true;
  const auto fail = [&](const char* second_line) {
    valid = false;
    ErrorBox(toolkit, kInvalidTime, second_line);
  };
  // Hour 0 is refused, so midnight has to be entered as 12 with AM.
  if (time.hour < 1 || time.hour > 12) fail("The Hour must fall between 1 and 12");
  if (time.minute > 59) fail("The Minute must fall between 00 and 59");
  if (time.second > 59) fail("The Second must fall between 00 and 59");
  return valid;
}

// Expects an hour already checked to be 1 to 12. 12 AM gives 0, 12 PM gives 12 and 9 PM gives 21.
int To24Hour(int hour, int am_pm_choice) {
  if (am_pm_choice == kAm) return hour == 12 ? 0 : hour;
  return hour == 12 ? 12 : hour + 12;
}

constexpr const char* kRefused = "Time itself resists you, my Lord.";
// Where network time went, and how it comes back, under the outcome of a
// request that turned it off.
constexpr const char* kNetworkTimeSilenced = "Network time is off, silenced at your word;";
constexpr const char* kNetworkTimeStaysOff = "Network time stays off, as you commanded;";
constexpr const char* kNetworkTimeWakes = "to wake it: timedatectl set-ntp true";

void ConfirmationBox(toolkit::Toolkit& toolkit, bool network_time_off) {
  toolkit::MessageBox box(toolkit, toolkit::FrameStyle::kSingle, " Confirmation ");
  using enum toolkit::PcColour;
  box.window().SetWindowColours({.border = Attribute(kLightBlue, kMagenta),
                                 .body = Attribute(kWhite, kMagenta),
                                 .title = Attribute(kLightGreen, kMagenta),
                                 .close_icon = Attribute(kLightGreen, kMagenta)});
  box.AppendLine("");
  box.AppendLine(DialogLine("The Fabric of Time has been altered"));
  box.AppendLine(DialogLine("by your thunderous command."));
  if (network_time_off) {
    box.AppendLine("");
    box.AppendLine(DialogLine(kNetworkTimeSilenced));
    box.AppendLine(DialogLine(kNetworkTimeWakes));
  }
  box.AppendLine("");
  box.ShowModal();
}

void RefusalBox(toolkit::Toolkit& toolkit, const platform::ClockSetResult& result) {
  std::vector<std::string> lines = RefusalLines(result);
  if (result.network_time_off) {
    lines.insert(lines.end(), {"", kNetworkTimeStaysOff, kNetworkTimeWakes});
  }
  ErrorBox(toolkit, kRefused, lines);
}

// Whether the user hands the clock over from network time: the safe answer,
// leaving it on, has the focus, and every way out but the first button is
// that answer.
bool NetworkTimeHandedOver(toolkit::Toolkit& toolkit) {
  toolkit::PromptBox box(toolkit, toolkit::FrameStyle::kSingle, " Network Time ");
  box.AppendLine("");
  box.AppendLine(DialogLine("Automatic time sync is on, my Lord:"));
  box.AppendLine(DialogLine("the clocks of the network steer the time."));
  box.AppendLine("");
  box.AppendLine(DialogLine("Shall network time be turned off for your decree?"));
  box.AppendLine("");
  box.DefineButton(1, " Turn It Off ", 0, toolkit::kEndFirstButton);
  box.DefineButton(2, " Leave It On ", 0, toolkit::kEndSecondButton);
  box.FocusFirst(2);
  return box.ShowModal() == toolkit::kEndFirstButton;
}

// Once the system has kept the program waiting a second, the status bar says
// what for, in the place of the main menu's hints; what stood there comes
// back when the answer has come.
class WaitingHint {
 public:
  explicit WaitingHint(toolkit::Toolkit& toolkit) : toolkit_(toolkit) {}
  ~WaitingHint() {
    toolkit::Surface status_bar(toolkit_.screen());
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      status_bar.Put(kPlace.col + static_cast<int>(i), kPlace.row, saved_[i]);
    }
  }
  WaitingHint(const WaitingHint&) = delete;
  WaitingHint& operator=(const WaitingHint&) = delete;

  void Show() {
    if (!saved_.empty()) return;
    const toolkit::Surface status_bar(toolkit_.screen());
    for (int i = 0; i < kPlace.width; ++i) {
      saved_.push_back(status_bar.At(kPlace.col + i, kPlace.row));
    }
    product::WriteInBar(toolkit_, kPlace, kText);
  }

 private:
  static constexpr const product::BarPlace& kPlace = product::kStatusHint;
  static constexpr const char* kText = "Awaiting the answer of the time service, my Lord...";

  toolkit::Toolkit& toolkit_;
  std::vector<platform::Cell> saved_;
};

// The request is pending in the host while the form waits on it; the
// title-bar clock goes on at each turn of the second meanwhile. The hint
// comes only once the request has kept the user waiting a whole second.
// What is typed meanwhile is thrown away, as it cannot answer what is not
// shown yet.
platform::ClockSetResult SetClockWaiting(toolkit::Toolkit& toolkit,
                                         platform::ClockSetter& clock_setter,
                                         const platform::TimeOfDay& time,
                                         platform::NetworkTime network_time) {
  constexpr std::chrono::seconds kHintAfter{1};
  constexpr std::chrono::hours kUntilAnswered{24};
  WaitingHint hint(toolkit);
  const std::unique_ptr<platform::ClockRequest> request = clock_setter.StartSetting(time, network_time);
  const auto answered = [&request] { return request->Done(); };
  if (!toolkit.WaitUntil(answered, kHintAfter)) {
    hint.Show();
    toolkit.KeepScreenAlive();
    while (!toolkit.WaitUntil(answered, kUntilAnswered)) {
    }
  }
  toolkit.DrainInput();
  return request->Result();
}

// What became of the request in one line, for a program that ends before
// its box could be read.
std::string OutcomeLine(const platform::ClockSetResult& result, const platform::TimeOfDay& time) {
  std::string line = RefusalReason(result);
  if (result.ok()) {
    std::string text = ClockText(time);
    if (text.front() == ' ') text.erase(0, 1);
    line = "the clock was set to " + text;
  }
  if (result.network_time_off) line += "; network time is off: timedatectl set-ntp true";
  return line;
}

// The host may refuse: the confirmation is shown only when the clock moved.
// Where network time steers the clock, the user may hand it over, and the
// clock is asked for once more with network time turned off; otherwise
// nothing more is shown. While the host waits on the system, the title-bar
// clock goes on. A break during a wait waits for the answer and ends the
// next box's wait; the latest outcome goes with it, for the program to tell.
void SetTheClock(toolkit::Toolkit& toolkit, platform::ClockSetter& clock_setter,
                 const EnteredTime& time, int am_pm_choice) {
  const platform::TimeOfDay target{To24Hour(time.hour, am_pm_choice), time.minute, time.second,
                                   0};
  platform::ClockSetResult result =
      SetClockWaiting(toolkit, clock_setter, target, platform::NetworkTime::kKept);
  try {
    if (result.outcome == platform::ClockSetOutcome::kAutomaticSync) {
      if (!NetworkTimeHandedOver(toolkit)) return;
      result = SetClockWaiting(toolkit, clock_setter, target, platform::NetworkTime::kTurnedOff);
    }
    if (result.ok()) {
      ConfirmationBox(toolkit, result.network_time_off);
    } else {
      RefusalBox(toolkit, result);
    }
  } catch (const toolkit::BreakRequested&) {
    throw toolkit::BreakRequested(OutcomeLine(result, target));
  }
}

// The colour scheme as it stood, given back however the form is left: the
// form's own colours are for its fields alone.
class SchemeKept {
 public:
  explicit SchemeKept(toolkit::Toolkit& toolkit) : toolkit_(toolkit), kept_(toolkit.Colours()) {}
  ~SchemeKept() { toolkit_.Colours() = kept_; }
  SchemeKept(const SchemeKept&) = delete;
  SchemeKept& operator=(const SchemeKept&) = delete;

 private:
  toolkit::Toolkit& toolkit_;
  const toolkit::ColourScheme kept_;
};

}  // namespace

void TimeEntryForm(toolkit::Toolkit& toolkit, platform::ClockSetter& clock_setter) {
  constexpr toolkit::Attr kWhiteOnBlue =
      Attribute(toolkit::PcColour::kWhite, toolkit::PcColour::kBlue);
  const SchemeKept scheme_kept(toolkit);
  toolkit.Colours().label = {.text = kWhiteOnBlue,
                             .hotkey = kWhiteOnBlue,
                             .focus_text = kWhiteOnBlue,
                             .focus_hotkey = kWhiteOnBlue};
  toolkit::FormButton ok_button(12, 5, "   OK   ", toolkit::kEndAccept);
  toolkit::FormButton cancel_button(22, 5, " Cancel ", toolkit::kEndCancel);
  toolkit::FormKeys form_keys;
  toolkit::PictureField time_field(12, 2, "##:##:##");
  time_field.SetFieldLabel("New Time:");
  toolkit::RadioField am_pm(26, 2, 10, 4, "");
  am_pm.AddChoice("AM", 0, true);
  am_pm.AddChoice("PM", 0, false);

  toolkit::EntryForm form(toolkit);
  form.window().SetWindowArea(20, 7, 60, 14, toolkit::FrameStyle::kSingle);
  form.window().SetWindowTitle(" Time Control Window ");
  form.AddFormItem(form_keys);
  form.AddFormItem(time_field);
  form.AddFormItem(am_pm);
  form.AddFormItem(ok_button);
  form.AddFormItem(cancel_button);
  form.window().DrawWindow();

  bool valid = false;
  EnteredTime entered;
  toolkit::EndCode code = 0;
  do {
    code = form.RunForm();
    if (code == toolkit::kEndAccept) {
      entered = ReadEntry(time_field.ReadFieldValue());
      valid = CheckEntry(toolkit, entered);
    }
  } while (code != toolkit::kEndCancel && !valid);
  if (valid) SetTheClock(toolkit, clock_setter, entered, am_pm.ReadChoice());
}

}  // namespace ostravander::timectl
