#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"
#include "terminal/input_decoder.h"
#include "terminal/mouse_encoding.h"
#include "terminal/output_queue.h"
#include "terminal/repeat_probe.h"
#include "terminal/screen_renderer.h"

namespace ostravander::terminal {

// The program's screen on the terminal: the last frame presented and
// whether the terminal has yet to get it, the renderer that turns it into
// bytes, where the screen stands in the terminal's size, the too-small
// notice in its place, and the bytes that show the screen and give it back.
// Apart, because it decides what is drawn and never when: the terminal has
// it draw into the output queue once the queue has emptied.
class TerminalScreen {
 public:
  // What the terminal sends on its own, bracketed pastes and mouse reports
  // in either encoding: the first of the restore bytes, and what ends the
  // input at the end.
  static constexpr std::string_view kInputModesOff =
      "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

  // Terminal columns to the left of the screen and rows above it.
  struct Origin {
    int col_offset;
    int row_offset;
  };

  // The notice is drawn with the capabilities of the terminal's entry; the
  // renderer has them as the tty's output processing leaves them, and
  // repeats only once the terminal has shown that it repeats.
  TerminalScreen(int tty_fd, ScreenRenderer renderer, RendererCapabilities notice_capabilities,
                 bool linux_console, MouseEncoding mouse_encoding);
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  bool ShowsLineDrawing() const { return renderer_.DrawsLines(); }

  // The frame to draw next, in place of any not drawn yet.
  void Keep(const platform::ScreenCells& cells, const platform::TextCursor& cursor);
  bool FrameDue() const { return frame_due_; }
  // The bytes of the frame due, or of the notice in its place, appended to
  // an output queue that has emptied: the screen shown first where it is not.
  void Draw(OutputQueue& output);
  // What the terminal answered, the reports of its cursor read since the
  // last call, and whether it has taken every byte queued: the repeats for
  // the frames from the next on.
  void Hear(const std::vector<InputDecoder::CursorPosition>& reports, bool output_taken,
            RepeatProbe::Clock::time_point now);
  // The frame drawn whole when it is next drawn.
  void RedrawWhole();

  // The terminal's size read again; where the screen stands in it now, or
  // nothing where it is too small to hold the screen.
  std::optional<Origin> Measure();

  // The alternate screen and the modes are on: the restore is due.
  bool Up() const { return up_; }
  // The restore bytes have gone, or the terminal is another program's.
  void TakenDown();
  // Whoever had the terminal meanwhile may have changed what it shows: the
  // screen is shown again with the next frame.
  void ShowAgain() { up_ = false; }
  // What gives the terminal back what showing the screen changed, and the
  // modes a frame cut short may leave on.
  std::string RestoreBytes() const;

 private:
  std::string ShowBytes() const;
  std::string NoticeBytes();

  int tty_fd_;
  ScreenRenderer renderer_;
  RepeatProbe repeat_probe_;
  RendererCapabilities notice_capabilities_;
  bool linux_console_;
  MouseEncoding mouse_encoding_;
  platform::ScreenCells frame_{};
  platform::TextCursor frame_cursor_{};
  bool has_frame_ = false;
  bool frame_due_ = false;
  bool up_ = false;
  int columns_ = platform::kScreenColumns;
  int rows_ = platform::kScreenRows;
  bool too_small_ = false;
  // The too-small notice is on the terminal: frames wait behind it.
  bool notice_up_ = false;
};

}  // namespace ostravander::terminal
