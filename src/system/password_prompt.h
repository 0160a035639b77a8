#pragma once

#include <memory>

#include "loop/pending.h"

namespace ostravander::system {

// A password agent on the terminal, which asks for as long as it lives.
class PasswordPrompt {
 public:
  virtual ~PasswordPrompt() = default;
  // Whether the agent got ready to ask, on the terminal once it is lent;
  // false when it ended first or could not start.
  virtual loop::Pending<bool> Ready() { return true; }
  // Ends the agent, asked to and then made to; true once it has gone.
  virtual loop::Pending<bool> End() { return true; }
};

class PasswordAgentStarter {
 public:
  virtual ~PasswordAgentStarter() = default;
  // An agent started to ask; nothing when there is none or it could not
  // start.
  virtual std::unique_ptr<PasswordPrompt> Start() = 0;
};

}  // namespace ostravander::system
