#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "build_paths.h"
#include "process.h"

namespace ostravander::e2e {
namespace {

// What reached the terminal's side of the pseudo-terminal until it was
// quiet for the time given, or until the program's side closed.
std::string ReadUntilQuiet(int master, std::chrono::milliseconds quiet) {
  std::string read_so_far;
  char bytes[4096];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(quiet.count())) <= 0) return read_so_far;
    const ssize_t count = read(master, bytes, sizeof bytes);
    if (count <= 0) return read_so_far;
    read_so_far.append(bytes, static_cast<std::size_t>(count));
  }
}

void Type(int master, std::string_view keys) {
  ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// Waits for the child to end, for at most the time given; whether it did.
bool Reaped(pid_t pid, std::chrono::milliseconds patience, int& status) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < give_up) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    PollPause();
  }
  return false;
}

std::string Visible(std::string_view bytes) {
  std::string shown;
  for (char ch : bytes) {
    if (ch == '\x1b') {
      shown += "\\e";
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      shown += "^" + std::string(1, static_cast<char>(ch + 64));
    } else {
      shown += ch;
    }
  }
  return shown;
}

// A terminal that stopped reading (a hung ssh session, a stopped emulator)
// while the program had frames queued for it. Asked to end, the program
// throws the queued frames away, so that the restore gets through at once:
// the last bytes the terminal reads give it back as it was.
TEST(StalledTerminalTest, EndedWithFramesQueuedTheRestoreStillGetsThrough) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0) << "forkpty failed";
  if (pid == 0) {
    // The C locale: the line-drawing set is used, and left at the end.
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C", 1);
    for (const char* name : {"LC_ALL", "LC_CTYPE", "COLORTERM"}) unsetenv(name);
    execl(kProgramPath, kProgramPath, static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string splash = ReadUntilQuiet(master, std::chrono::milliseconds(500));
  ASSERT_NE(splash.find("\x1b[?1049h"), std::string::npos) << Visible(splash);
  Type(master, " ");  // past the splash
  ReadUntilQuiet(master, std::chrono::milliseconds(500));
  // From here nothing reads: the story opened and closed over and over
  // fills what the pseudo-terminal holds many times over.
  Type(master, "\x1b[B");
  for (int round = 0; round < 40; ++round) Type(master, "\r\x1b[21~");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_TRUE(Reaped(pid, std::chrono::seconds(5), status)) << "SIGTERM did not end the program";
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(2500));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  const std::string tail = ReadUntilQuiet(master, std::chrono::milliseconds(200));
  close(master);
  // Bracketed paste and mouse reports off, colours reset, the cursor shown,
  // the normal set, the cursor at the start of the last row, and the
  // alternate screen left, last of all.
  const std::string restore =
      "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b(B\x1b[25H\x1b[?1049l";
  ASSERT_GE(tail.size(), restore.size()) << Visible(tail);
  EXPECT_EQ(Visible(tail.substr(tail.size() - restore.size())), Visible(restore))
      << "the last bytes of " << tail.size();
}

}  // namespace
}  // namespace ostravander::e2e
