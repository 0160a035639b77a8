#include "terminal/repeat_probe.h"

#include <string_view>

namespace ostravander::terminal {

namespace {

// The probes start in the first column of their rows.
constexpr std::string_view kToAsciiRow = "\x1b[2H";
constexpr std::string_view kToOtherRow = "\x1b[3H";
static_assert(RepeatProbe::kAsciiRow == 2 && RepeatProbe::kOtherRow == 3);
// Where the cursor stands after a glyph and one repeat of it.
constexpr int kColumnAfterRepeat = 3;

void AppendProbe(std::string& bytes, std::string_view to_row, const RepeatProbe::Glyph& glyph) {
  bytes += to_row;
  bytes += glyph.written;
  bytes += "\x1b[1b";
  bytes += glyph.after;
  bytes += "\x1b[6n";
}

}  // namespace

std::string RepeatProbe::Ask(const Glyph& ascii, const std::optional<Glyph>& other) {
  asked_ = true;
  std::string bytes;
  AppendProbe(bytes, kToAsciiRow, ascii);
  other_asked_ = other && !claimed_.ascii_only;
  if (other_asked_) AppendProbe(bytes, kToOtherRow, *other);
  return bytes;
}

void RepeatProbe::Sent(Clock::time_point now) {
  if (asked_ && !sent_) sent_ = now;
}

// A report from another row is no answer of the probe's; a second answer
// for a row is a terminal that answers what it was not asked, and is not
// believed.
void RepeatProbe::Take(const std::vector<InputDecoder::CursorPosition>& reports) {
  if (!asked_ || told_) return;
  for (const InputDecoder::CursorPosition& report : reports) {
    std::optional<bool>* answer = report.row == kAsciiRow                  ? &ascii_repeats_
                                  : report.row == kOtherRow && other_asked_ ? &other_repeats_
                                                                            : nullptr;
    if (answer) *answer = !answer->has_value() && report.col == kColumnAfterRepeat;
  }
}

std::optional<Repeats> RepeatProbe::Decided(Clock::time_point now) {
  if (!asked_ || told_) return std::nullopt;
  const bool all_answered =
      ascii_repeats_.has_value() && (!other_asked_ || other_repeats_.has_value());
  const bool out_of_patience = sent_.has_value() && now >= *sent_ + kPatience;
  if (!all_answered && !out_of_patience) return std::nullopt;
  told_ = true;
  Repeats repeats;
  repeats.repeat = ascii_repeats_.value_or(false);
  repeats.ascii_only = claimed_.ascii_only || !other_asked_ || !other_repeats_.value_or(false);
  if (!repeats.repeat) repeats.ascii_only = false;
  return repeats;
}

}  // namespace ostravander::terminal
