#pragma once

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "loop/event_loop.h"
#include "loop/pending.h"
#include "system/time_service_answer.h"
#include "system/time_service_calls.h"

namespace ostravander::system {

// The system's time service, org.freedesktop.timedate1 on the system bus,
// which lets an administrator's group set the clock after a password. It is
// reached through libsystemd's sd-bus, loaded only when the clock is set: a
// program that never sets the time pays nothing for it, and one on a host
// without libsystemd sets the clock directly. Each call is sent on its own
// and its answer is pending in the loop, which watches the bus's descriptor
// and its timeout; sd-bus never waits on its own, and the connection is
// closed without a flush.
class TimeService : public TimeServiceCalls {
 public:
  struct Options {
    std::string library = "libsystemd.so.0";
    // Above the service's own 25 s, so that its answer, not this wait, says
    // what happened.
    std::chrono::microseconds timeout = std::chrono::seconds(30);
    // How long Settle waits: a unit's stop takes a few milliseconds.
    std::chrono::microseconds settling = std::chrono::milliseconds(200);
  };
  using Answer = ServiceAnswer;
  // One request on its way (the reply handler's own).
  struct Call;

  // The service on the system bus (DBUS_SYSTEM_BUS_ADDRESS where set), its
  // answers awaited in the loop; nothing when libsystemd cannot be loaded or
  // there is no bus.
  static std::unique_ptr<TimeService> Connect(const Options& options, loop::EventLoop& loop);
  ~TimeService() override;
  TimeService(const TimeService&) = delete;
  TimeService& operator=(const TimeService&) = delete;

  loop::Pending<AutomaticSyncAnswer> ReadAutomaticSync() override;
  loop::Pending<Answer> MoveClockBy(std::chrono::microseconds difference,
                                    bool interactive) override;
  loop::Pending<Answer> TurnNetworkTimeOff(bool interactive) override;
  loop::Pending<bool> Settle() override;

 private:
  struct Library;
  TimeService(std::unique_ptr<Library> library, void* bus, const Options& options,
              loop::EventLoop& loop);
  // Sends the request, where it was made (status, sd-bus's, says whether it
  // was): the call's answer comes when the reply does or the time runs out,
  // and at once where the request could not go.
  void Send(int status, void* request, std::unique_ptr<Call> call);
  // Lets sd-bus read and write what it can, hands out what was answered,
  // and watches the bus for what it waits on next.
  void Serve();
  void Finish(Call& call);
  // A method call of the service's own, made into request (sd-bus's status);
  // an interactive one lets the service ask for a password.
  int NewServiceCall(const char* member, bool interactive, void** request);
  // Sends a request whose answer is all its reply gives.
  loop::Pending<Answer> SendForAnswer(int status, void* request);

  std::unique_ptr<Library> library_;
  void* bus_;
  std::chrono::microseconds timeout_;
  std::chrono::microseconds settling_;
  loop::EventLoop& loop_;
  loop::EventLoop::Registration bus_ready_;
  loop::EventLoop::Registration bus_due_;
  loop::EventLoop::Registration settled_;
  std::list<std::unique_ptr<Call>> calls_;
};

}  // namespace ostravander::system
