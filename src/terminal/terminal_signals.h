#pragma once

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
// the start stays ignored, as does SIGPIPE. restore_bytes undo what showing
// the screen did; wake_fd is written a byte at each signal the program must
// notice. Nothing when armed; otherwise why not, in words fit for the user.
std::optional<std::string> Arm(int tty_fd, const termios& saved, std::string_view restore_bytes,
                               int wake_fd);

// Puts the handlers that were there before back, where the program's own
// are still in place. The restore routine (RestoreTerminal, signal_state.h)
// runs once more first, with the signals held: what the program's own
// restore could not write (its loop failed) gets out, and the settings are
// the saved ones whatever came meanwhile.
void Disarm();

// The restore bytes in place of those armed with, where they fit, as a
// change of the terminal's size changes them.
void UpdateRestoreBytes(std::string_view restore_bytes);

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

}  // namespace ostravander::terminal::signals
