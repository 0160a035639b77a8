#pragma once

#include <signal.h>
#include <termios.h>

#include <string>
#include <string_view>

namespace ostravander::terminal {

// The terminal as the program holds it for its run, and the process's part
// in that: the descriptor, raw input on it, the file flags that keep its
// writes from blocking, SIGPIPE ignored, the signal handlers armed, and the
// steps that hand all of it to another program and take it back. Apart,
// because it is what must be undone, in the end or for a loan, whatever the
// screen and the input were doing: it puts back what it changed when it
// goes.
class TerminalSession {
 public:
  // The descriptor, owned from now on, and its settings as the program
  // found them.
  TerminalSession(int tty_fd, const termios& saved);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  int Fd() const { return tty_fd_; }
  // The output processing of raw mode: the terminal's own, left as it was.
  tcflag_t RawOutputFlags() const { return raw_.c_oflag; }

  // Writes that do not block, the signals armed with the restore bytes that
  // undo what the screen does, raw input; whether it all went, and where
  // not, why not in error.
  bool Begin(std::string_view restore_bytes, int wake_fd, std::string& error);
  // Raw input is on: what the terminal sends is the program's.
  bool RawInputTaken() const { return raw_input_taken_; }
  // Raw input again, after someone else had the terminal.
  void RetakeRawInput();

  // The borrower gets the settings and the file flags the terminal came
  // with, and the signals know it has the terminal.
  void Lend();
  void TakeBack();

  // The handlers taken out, once the terminal is given back.
  void Disarm();

 private:
  int tty_fd_;
  termios saved_;
  termios raw_;
  struct sigaction previous_pipe_action_ {};
  int saved_file_flags_ = -1;
  bool armed_ = false;
  bool raw_input_taken_ = false;
};

}  // namespace ostravander::terminal
