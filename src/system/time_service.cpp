/*
 * Sends requests to the time service over sd-bus and awaits the replies in the program's loop. A
 * request goes through Send into calls_ and stays there until a reply, the give-up timer or a bus
 * failure marks it finished; Finish then fulfils its Pending and drops it. Serve drives all of
 * this: it lets sd-bus work, hands out finished calls, and renews the watch on the descriptor and
 * deadline. Without the sd-bus header, Connect returns null and the rest are stubs.
 */
#include "system/time_service.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <variant>

#if __has_include(<systemd/sd-bus.h>) && !defined(OSTRAVANDER_WITHOUT_SD_BUS)
#include <dlfcn.h>
#include <systemd/sd-bus.h>
#define OSTRAVANDER_HAS_SD_BUS 1
#endif

namespace ostravander::system {

#ifdef OSTRAVANDER_HAS_SD_BUS

namespace {

constexpr const char* kDestination = "org.freedesktop.timedate1";
constexpr const char* kObject = "/org/freedesktop/timedate1";
constexpr const char* kInterface = "org.freedesktop.timedate1";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kDisconnected = "org.freedesktop.DBus.Error.Disconnected";
// sd-bus's own wait for a reply is not used: the program keeps its own.
constexpr std::uint64_t kNoBusTimeout = UINT64_MAX;

}  // namespace

// The few sd-bus calls the service needs, looked up in the library loaded at
// run time; the header gives their types.
struct TimeService::Library {
  void* handle = nullptr;
  decltype(&sd_bus_open_system) open_system = nullptr;
  decltype(&sd_bus_close) close = nullptr;
  decltype(&sd_bus_unref) unref = nullptr;
  decltype(&sd_bus_is_open) is_open = nullptr;
  decltype(&sd_bus_message_new_method_call) new_method_call = nullptr;
  decltype(&sd_bus_message_append) append = nullptr;
  decltype(&sd_bus_message_set_allow_interactive_authorization) allow_interaction = nullptr;
  decltype(&sd_bus_call_async) call_async = nullptr;
  decltype(&sd_bus_process) process = nullptr;
  decltype(&sd_bus_get_fd) get_fd = nullptr;
  decltype(&sd_bus_get_events) get_events = nullptr;
  decltype(&sd_bus_get_timeout) get_timeout = nullptr;
  decltype(&sd_bus_slot_unref) unref_slot = nullptr;
  decltype(&sd_bus_message_get_error) get_error = nullptr;
  decltype(&sd_bus_message_read) read = nullptr;
  decltype(&sd_bus_message_unref) unref_message = nullptr;

  // The function pointers above are dead once this has run, so TimeService must close and unref
  // the bus in its destructor body, before library_ is destroyed.
  ~Library() {
    if (handle != nullptr) ::dlclose(handle);
  }

  // Stops at the first missing symbol, so a library lacking one function counts as no library at
  // all. Connect then drops the Library, whose destructor closes the handle.
  bool Load(const std::string& name) {
    handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr && Find(open_system, "sd_bus_open_system") &&
           Find(close, "sd_bus_close") && Find(unref, "sd_bus_unref") &&
           Find(is_open, "sd_bus_is_open") &&
           Find(new_method_call, "sd_bus_message_new_method_call") &&
           Find(append, "sd_bus_message_append") &&
           Find(allow_interaction, "sd_bus_message_set_allow_interactive_authorization") &&
           Find(call_async, "sd_bus_call_async") && Find(process, "sd_bus_process") &&
           Find(get_fd, "sd_bus_get_fd") && Find(get_events, "sd_bus_get_events") &&
           Find(get_timeout, "sd_bus_get_timeout") && Find(unref_slot, "sd_bus_slot_unref") &&
           Find(get_error, "sd_bus_message_get_error") && Find(read, "sd_bus_message_read") &&
           Find(unref_message, "sd_bus_message_unref");
  }

  template <typename Function>
  bool Find(Function& function, const char* symbol) {
    // The type comes from the header and the address from the name, and the compiler cannot check
    // that they belong together: each name given in Load must match its member.
    function = reinterpret_cast<Function>(::dlsym(handle, symbol));
    return function != nullptr;
  }
};

// One request on its way, and its answer once the reply has come or the time
// has run out. The call holds all the reply gives, the flag included: what
// awaits it may be gone by then.
struct TimeService::Call {
  // What is awaited: the answer alone, or with the flag the reply reads.
  using Awaited = std::variant<loop::Pending<Answer>, loop::Pending<AutomaticSyncAnswer>>;

  Call(Library* used, Awaited awaited) : library(used), pending(std::move(awaited)) {}

  bool ReadsFlag() const {
    return std::holds_alternative<loop::Pending<AutomaticSyncAnswer>>(pending);
  }
  void HandOut() const {
    if (const auto* read = std::get_if<loop::Pending<AutomaticSyncAnswer>>(&pending)) {
      // A failed read gives on = false whatever flag holds.
      read->Fulfil({answer, answer.done() && flag != 0});
    } else {
      std::get<loop::Pending<Answer>>(pending).Fulfil(answer);
    }
  }

  // Borrowed from TimeService, which declares library_ before calls_ and so destroys it after
  // them.
  Library* library;
  // Null until call_async fills it. Dropping the slot cancels the reply handler, which holds a
  // plain pointer to this Call.
  sd_bus_slot* slot = nullptr;
  bool finished = false;
  int flag = 0;
  Answer answer;
  Awaited pending;
  loop::EventLoop::Registration give_up;
};

namespace {

// The class keeps the bus as void*, so that its header needs no sd-bus types.
sd_bus* Bus(void* bus) { return static_cast<sd_bus*>(bus); }

// sd-bus names a local failure after its errno.
TimeService::Answer AnswerOfErrno(int status) {
  // sd-bus returns negative errnos. A timeout takes the name the give-up timer uses, so both end
  // in the same outcome; -ENOENT becomes System.Error.ENOENT, which MeansNoBus knows by its
  // prefix.
  if (status == -ETIMEDOUT) return {std::string(kNoAnswerInTime), "Connection timed out"};
  const char* errno_name = ::strerrorname_np(-status);
  return {std::string("System.Error.") + (errno_name ? errno_name : "EIO"), std::strerror(-status)};
}

// Runs inside sd_bus_process, so it only fills in the call. Finishing it here would destroy the
// Call and its slot under their own handler; Serve does that once process has returned.
int OnReply(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto& call = *static_cast<TimeService::Call*>(userdata);
  call.finished = true;
  if (const sd_bus_error* error = call.library->get_error(message)) {
    // An empty name would read as done, so an error without one is given a name.
    call.answer.error_name = error->name != nullptr ? error->name : "System.Error.EIO";
    call.answer.message = error->message != nullptr ? error->message : "";
    return 0;
  }
  if (call.ReadsFlag()) {
    // Properties.Get replies with a variant: "v" opens it and "b" is the type expected inside. A
    // property of another type fails the read instead of giving a flag.
    const int status = call.library->read(message, "v", "b", &call.flag);
    if (status < 0) call.answer = AnswerOfErrno(status);
  }
  return 0;
}

// sd_bus_get_timeout gives a point on CLOCK_MONOTONIC, not a length of time: 5000000 means 5 s
// after that clock's start, not 5 s from now. The loop's clock must count from the same start.
loop::EventLoop::Clock::time_point MonotonicTime(std::uint64_t usec) {
  return loop::EventLoop::Clock::time_point(
      std::chrono::duration_cast<loop::EventLoop::Clock::duration>(
          std::chrono::microseconds(usec)));
}

}  // namespace

std::unique_ptr<TimeService> TimeService::Connect(const Options& options, loop::EventLoop& loop) {
  auto library = std::make_unique<Library>();
  if (!library->Load(options.library)) return nullptr;
  sd_bus* bus = nullptr;
  // Success here does not mean the connection is up: sd-bus goes on connecting while it is
  // processed, so a bus that fails later shows up as the error of a call.
  if (library->open_system(&bus) < 0) return nullptr;
  return std::unique_ptr<TimeService>(new TimeService(std::move(library), bus, options, loop));
}

TimeService::TimeService(std::unique_ptr<Library> library, void* bus, const Options& options,
                         loop::EventLoop& loop)
    : library_(std::move(library)),
      bus_(bus),
      timeout_(options.timeout),
      settling_(options.settling),
      loop_(loop) {}

// Closed without a flush: sd-bus would wait for itself, outside the
// program's loop, until a bus that never answered gave up. Nothing is left
// to send anyway, each request having been answered or given up.
TimeService::~TimeService() {
  // The order matters: the slots go first, so that no handler can reach a Call while the bus
  // closes, and the library is unloaded last, with library_.
  for (const auto& call : calls_) library_->unref_slot(call->slot);
  library_->close(Bus(bus_));
  library_->unref(Bus(bus_));
}

void TimeService::Send(int status, void* request, std::unique_ptr<Call> call) {
  const auto message = static_cast<sd_bus_message*>(request);
  if (status >= 0) {
    // The handler gets the Call's bare address. Moving the unique_ptr into calls_ below leaves the
    // object where it is, so the address holds until Finish.
    status = library_->call_async(Bus(bus_), &call->slot, message, OnReply, call.get(),
                                  kNoBusTimeout);
  }
  // sd-bus keeps its own reference to a queued message. This one is released on every path, and a
  // null request, left by a failed creation, is accepted.
  library_->unref_message(message);
  if (status < 0) {
    call->answer = AnswerOfErrno(status);
    call->HandOut();
    return;
  }
  // Taken before the move below empties call.
  Call& sent = *call;
  sent.give_up = loop_.At(loop::EventLoop::Clock::now() + timeout_, [this, &sent] {
    sent.finished = true;
    sent.answer = {std::string(kNoAnswerInTime), "No reply in time"};
    Finish(sent);
  });
  calls_.push_back(std::move(call));
  // call_async may only have queued the message. Serving now writes what can be written and sets
  // up the watch that will bring the reply.
  Serve();
}

void TimeService::Serve() {
  int status = 0;
  do {
    // Each process call does one step and returns above zero while there may be more. Messages
    // already in sd-bus's buffer do not make the descriptor readable, so stopping early could
    // leave a reply lying there.
    status = library_->process(Bus(bus_), nullptr);
  } while (status > 0);
  for (auto it = calls_.begin(); it != calls_.end();) {
    // The iterator moves on first, because Finish erases this call's node; a list keeps its other
    // iterators valid.
    Call& call = **it++;
    if (status < 0 && !call.finished) {
      call.finished = true;
      call.answer = AnswerOfErrno(status);
    }
    // A connection that closed meanwhile answers every pending call for itself.
    if (call.finished && !call.answer.done() && library_->is_open(Bus(bus_)) <= 0) {
      // Only the name changes. System.Error.ECONNRESET, for one, would end as kFailed in
      // ResultOfServiceError, while this name gives kNoAnswer, which is all that is known once a
      // request has gone out.
      call.answer.error_name = kDisconnected;
    }
    if (call.finished) Finish(call);
  }
  if (calls_.empty()) {
    bus_ready_ = {};
    bus_due_ = {};
    return;
  }
  // A negative result is an error, not a mask: as event bits it would ask for nearly everything,
  // so it becomes 0.
  const int events = std::max(library_->get_events(Bus(bus_)), 0);
  // The watch is made once and only its events change after that, as sd-bus wants to write only
  // while it has something queued.
  if (!bus_ready_.Registered()) {
    bus_ready_ = loop_.Watch(library_->get_fd(Bus(bus_)), 0, [this](short) { Serve(); });
  }
  bus_ready_.SetEvents(static_cast<short>(events));
  std::uint64_t bus_timeout = UINT64_MAX;
  if (library_->get_timeout(Bus(bus_), &bus_timeout) >= 0 && bus_timeout != UINT64_MAX) {
    bus_due_ = loop_.At(MonotonicTime(bus_timeout), [this] { Serve(); });
  } else {
    // An old deadline would wake Serve for nothing.
    bus_due_ = {};
  }
}

// The call is given up, if not answered, and its answer handed out.
void TimeService::Finish(Call& call) {
  // Cancels the handler before the Call goes, so that a reply coming after the request was given
  // up finds nothing to write to.
  library_->unref_slot(call.slot);
  call.slot = nullptr;
  // Must come before the removal: the list holds the only owner, and call dangles after it.
  call.HandOut();
  calls_.remove_if([&call](const std::unique_ptr<Call>& held) { return held.get() == &call; });
}

loop::Pending<AutomaticSyncAnswer> TimeService::ReadAutomaticSync() {
  const loop::Pending<AutomaticSyncAnswer> read(loop_);
  sd_bus_message* request = nullptr;
  int status = library_->new_method_call(Bus(bus_), &request, kDestination, kObject, kProperties,
                                         "Get");
  if (status >= 0) status = library_->append(request, "ss", kInterface, "NTP");
  // Send fulfils the answer before returning when the request could not go, so the caller may
  // receive a Pending that is already answered.
  Send(status, request, std::make_unique<Call>(library_.get(), read));
  return read;
}

int TimeService::NewServiceCall(const char* member, bool interactive, void** request) {
  sd_bus_message* message = nullptr;
  const int status =
      library_->new_method_call(Bus(bus_), &message, kDestination, kObject, kInterface, member);
  *request = message;
  if (status < 0) return status;
  // This sets the message's own flag. The methods also take an interactive argument, so the
  // callers append the same choice once more.
  return library_->allow_interaction(message, interactive ? 1 : 0);
}

loop::Pending<TimeService::Answer> TimeService::SendForAnswer(int status, void* request) {
  const loop::Pending<Answer> answered(loop_);
  Send(status, request, std::make_unique<Call>(library_.get(), answered));
  return answered;
}

loop::Pending<TimeService::Answer> TimeService::MoveClockBy(std::chrono::microseconds difference,
                                                            bool interactive) {
  void* request = nullptr;
  int status = NewServiceCall("SetTime", interactive, &request);
  // append is variadic and reads exactly 64 bits for "x", so the count must have that type.
  const int64_t usec = difference.count();
  if (status >= 0) {
    // The arguments are the difference, relative and interactive. Moving back 90 s with a password
    // allowed sends -90000000, 1, 1; with relative at 0 the number would be taken as an absolute
    // time.
    status = library_->append(static_cast<sd_bus_message*>(request), "xbb", usec, 1,
                              interactive ? 1 : 0);
  }
  return SendForAnswer(status, request);
}

loop::Pending<TimeService::Answer> TimeService::TurnNetworkTimeOff(bool interactive) {
  void* request = nullptr;
  int status = NewServiceCall("SetNTP", interactive, &request);
  if (status >= 0) {
    status = library_->append(static_cast<sd_bus_message*>(request), "bb", 0, interactive ? 1 : 0);
  }
  return SendForAnswer(status, request);
}

#else

// Empty but complete, so that the unique_ptr members holding these types can be destroyed.
struct TimeService::Library {};
struct TimeService::Call {};

// The constructor is private and nothing calls it in this build, so no TimeService exists and the
// bodies below are there to complete the class.
std::unique_ptr<TimeService> TimeService::Connect(const Options&, loop::EventLoop&) {
  return nullptr;
}
TimeService::TimeService(std::unique_ptr<Library> library, void* bus, const Options& options,
                         loop::EventLoop& loop)
    : library_(std::move(library)),
      bus_(bus),
      timeout_(options.timeout),
      settling_(options.settling),
      loop_(loop) {}
TimeService::~TimeService() = default;
void TimeService::Send(int, void*, std::unique_ptr<Call>) {}
void TimeService::Serve() {}
void TimeService::Finish(Call&) {}
loop::Pending<AutomaticSyncAnswer> TimeService::ReadAutomaticSync() {
  return AutomaticSyncAnswer{};
}
loop::Pending<TimeService::Answer> TimeService::MoveClockBy(std::chrono::microseconds, bool) {
  return Answer{};
}
loop::Pending<TimeService::Answer> TimeService::TurnNetworkTimeOff(bool) { return Answer{}; }

#endif

// One moment at a time: the decision awaits each before it asks again.
loop::Pending<bool> TimeService::Settle() {
  const loop::Pending<bool> settled(loop_);
  // There is one settled_ timer, so a second call before it fires would replace it and leave the
  // first caller waiting.
  settled_ = loop_.At(loop::EventLoop::Clock::now() + settling_,
                      [settled] { settled.Fulfil(true); });
  return settled;
}

}  // namespace ostravander::system
