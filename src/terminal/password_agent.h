#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace ostravander::platform {

// The system's text password agent (pkttyagent) on the program's terminal,
// for as long as the object lives: it asks for the password when the time
// service wants one. A desktop's own agent, where one is registered, asks
// instead.
class PasswordAgent {
 public:
  // Where the agent is: pkttyagent on PATH, or empty when there is none.
  static std::string Find();
  // Starts the agent found there on the terminal and waits until it is
  // ready; nothing if it could not start.
  static std::unique_ptr<PasswordAgent> Start(const std::string& path, int tty_fd);
  // Ends the agent and waits for it.
  ~PasswordAgent();
  PasswordAgent(const PasswordAgent&) = delete;
  PasswordAgent& operator=(const PasswordAgent&) = delete;

 private:
  explicit PasswordAgent(pid_t pid) : pid_(pid) {}
  pid_t pid_;
};

// The full path of a program found in the directories of PATH, or empty.
std::string FindOnPath(const std::string& program);

}  // namespace ostravander::platform
