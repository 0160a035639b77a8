#pragma once

#include <signal.h>
#include <sys/types.h>

#include <memory>
#include <string>

#include "loop/program_wait.h"
#include "loop/starting_signals.h"

namespace ostravander::system {

// The system's text password agent (pkttyagent) on the program's terminal,
// for as long as the object lives: registered for the program's own process,
// it asks for the password when the time service wants one, with or without
// a login session. A desktop's own agent, where one is registered for the
// session, asks instead.
class PasswordAgent {
 public:
  // Where the agent is: pkttyagent on PATH, or empty when there is none.
  static std::string Find();
  // Starts the agent found there on the terminal, with the signals as the
  // program found them at its start, and waits in the program's wait until it is
  // ready; nothing if it could not start or ended at once.
  static std::unique_ptr<PasswordAgent> Start(const std::string& path, int tty_fd,
                                              const loop::StartingSignals& inherited,
                                              loop::ProgramWait& wait);
  // Ends the agent: asked to, then, after about a second, made to. A signal
  // that ends the program ends it at once (loop::BindChild).
  ~PasswordAgent();
  PasswordAgent(const PasswordAgent&) = delete;
  PasswordAgent& operator=(const PasswordAgent&) = delete;

  pid_t pid() const { return pid_; }

 private:
  PasswordAgent() = default;
  pid_t pid_ = -1;  // -1 until it is forked
  int pidfd_ = -1;  // -1 where the kernel has none
};

// The full path of a program found in the directories of PATH, or empty.
std::string FindOnPath(const std::string& program);

}  // namespace ostravander::system
