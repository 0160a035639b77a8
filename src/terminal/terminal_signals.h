#pragma once

#include <signal.h>
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

// What the signal handlers need to give the terminal back when the program is
// stopped or ended from outside, and what they leave for the program to pick
// up. It is process-wide by nature, so it lives in one place, here: one
// terminal at a time.
namespace ostravander::terminal::signals {

// The signals noticed, for the program to act on.
struct Noticed {
  bool interrupted = false;  // SIGINT
  bool resized = false;      // SIGWINCH
  bool continued = false;    // SIGCONT: the terminal may have been used meanwhile
};

// Installs the handlers for the terminal on tty_fd, whose settings before the
// program are saved: for the interrupt, a resize, a stop and a continue, and
// for every signal whose default ends the program, which gives the terminal
// back first (ending the child bound to the program, loop/bound_child.h,
// before that) and then ends the program by that signal. A signal ignored at
// the start stays ignored, as does SIGPIPE. restore is the byte string that
// undoes what showing the screen did; wake_fd is written a byte at each
// signal the program must notice. Nothing when armed; otherwise why not, in words fit for the user.
std::optional<std::string> Arm(int tty_fd, const termios& saved, std::string_view restore,
                               int wake_fd);

// Restores the terminal and puts the handlers that were there before back,
// where the program's own are still in place.
void Release();

// The one restore routine, for every path: the restore bytes if the screen is
// shown, then the saved settings. Where the terminal takes no bytes for the
// write's whole patience, what is still queued for it is thrown away and the
// restore bytes written again; a program asked to end from outside, or
// faulting, throws it away first. Async-signal-safe.
void Restore() noexcept;

// Whether the restore bytes are due: set just before showing the screen.
void SetScreenShown(bool shown);

// The signals that came since the last call.
Noticed TakeNoticed();

// Forgets an interrupt that came while another program had the terminal: a
// Ctrl-C there was meant for that program.
void ForgetInterrupt();

// Whether another program has the terminal for now: a stop then leaves its
// settings alone.
void SetTerminalLent(bool lent);

// Holds back the handled signals while alive, so that no handler writes into
// the middle of an escape sequence.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace ostravander::terminal::signals
