#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "terminal/terminal_signals.h"

namespace ostravander::terminal {

namespace {

// Raw input: every byte as it comes, no signals from Ctrl-C or Ctrl-Z, no
// flow control, no translation of CR. Output processing stays as it was: the
// screen is drawn with cursor moves alone, and console lines want the
// terminal's own line ends.
termios RawSettings(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::string ErrorText(int error_number) { return std::strerror(error_number); }

}  // namespace

TerminalSession::TerminalSession(int tty_fd, const termios& saved)
    : tty_fd_(tty_fd), saved_(saved), raw_(RawSettings(saved)) {
  // A closed standard output must not end the program; its writes just fail.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previous_pipe_action_);
}

TerminalSession::~TerminalSession() {
  if (saved_file_flags_ >= 0) ::fcntl(tty_fd_, F_SETFL, saved_file_flags_);
  ::sigaction(SIGPIPE, &previous_pipe_action_, nullptr);
  ::close(tty_fd_);
}

bool TerminalSession::Begin(std::string_view restore_bytes, int wake_fd, std::string& error) {
  // Writes that cannot wait for ever: what the terminal has no room for
  // waits for it in the loop, and only so long.
  saved_file_flags_ = ::fcntl(tty_fd_, F_GETFL);
  if (saved_file_flags_ < 0 || ::fcntl(tty_fd_, F_SETFL, saved_file_flags_ | O_NONBLOCK) != 0) {
    error = "the terminal cannot be used (" + ErrorText(errno) + ")";
    return false;
  }
  auto refusal = signals::Arm(tty_fd_, saved_, restore_bytes, wake_fd);
  if (refusal) {
    error = std::move(*refusal);
    return false;
  }
  armed_ = true;
  // At once, not after a drain: a terminal that has stopped reading would
  // hold the program here, outside its loop. Raw mode keeps the output
  // processing, so what is still queued comes out the same.
  if (::tcsetattr(tty_fd_, TCSANOW, &raw_) != 0) {
    error = "the terminal cannot be switched to raw input (" + ErrorText(errno) + ")";
    return false;
  }
  raw_input_taken_ = true;
  return true;
}

void TerminalSession::RetakeRawInput() { ::tcsetattr(tty_fd_, TCSANOW, &raw_); }

// A password is read with waits that block.
void TerminalSession::Lend() {
  signals::SetTerminalLent(true);
  ::tcsetattr(tty_fd_, TCSANOW, &saved_);
  ::fcntl(tty_fd_, F_SETFL, saved_file_flags_);
}

// A Ctrl-C while the terminal was lent was meant for the borrower.
void TerminalSession::TakeBack() {
  signals::SetTerminalLent(false);
  signals::ForgetInterrupt();
  ::fcntl(tty_fd_, F_SETFL, saved_file_flags_ | O_NONBLOCK);
}

void TerminalSession::Disarm() {
  if (armed_) signals::Disarm();
}

}  // namespace ostravander::terminal
