#include "system/time_service.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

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

  ~Library() {
    if (handle != nullptr) ::dlclose(handle);
  }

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
    function = reinterpret_cast<Function>(::dlsym(handle, symbol));
    return function != nullptr;
  }
};

// What came back for one request: its answer and, for a property read, the
// value.
struct TimeService::Reply {
  Library* library = nullptr;
  bool finished = false;
  bool wants_flag = false;
  int flag = 0;
  Answer answer;
};

namespace {

sd_bus* Bus(void* bus) { return static_cast<sd_bus*>(bus); }

// sd-bus names a local failure after its errno.
TimeService::Answer AnswerOfErrno(int status) {
  if (status == -ETIMEDOUT) return {std::string(kNoAnswerInTime), "Connection timed out"};
  const char* errno_name = ::strerrorname_np(-status);
  return {std::string("System.Error.") + (errno_name ? errno_name : "EIO"), std::strerror(-status)};
}

int OnReply(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto& reply = *static_cast<TimeService::Reply*>(userdata);
  reply.finished = true;
  if (const sd_bus_error* error = reply.library->get_error(message)) {
    reply.answer.error_name = error->name != nullptr ? error->name : "System.Error.EIO";
    reply.answer.message = error->message != nullptr ? error->message : "";
    return 0;
  }
  if (reply.wants_flag) {
    const int status = reply.library->read(message, "v", "b", &reply.flag);
    if (status < 0) reply.answer = AnswerOfErrno(status);
  }
  return 0;
}

loop::ProgramWait::Clock::time_point MonotonicTime(std::uint64_t usec) {
  return loop::ProgramWait::Clock::time_point(
      std::chrono::duration_cast<loop::ProgramWait::Clock::duration>(
          std::chrono::microseconds(usec)));
}

}  // namespace

std::unique_ptr<TimeService> TimeService::Connect(const Options& options, loop::ProgramWait* wait) {
  auto library = std::make_unique<Library>();
  if (!library->Load(options.library)) return nullptr;
  sd_bus* bus = nullptr;
  if (library->open_system(&bus) < 0) return nullptr;
  return std::unique_ptr<TimeService>(new TimeService(std::move(library), bus, options, wait));
}

TimeService::TimeService(std::unique_ptr<Library> library, void* bus, const Options& options,
                         loop::ProgramWait* wait)
    : library_(std::move(library)),
      bus_(bus),
      timeout_(options.timeout),
      own_wait_(wait == nullptr ? std::make_unique<loop::PlainWait>() : nullptr),
      wait_(wait == nullptr ? own_wait_.get() : wait) {}

// Closed without a flush: sd-bus would wait for itself, outside the
// program's wait, until a bus that never answered gave up. Nothing is left
// to send anyway, each request having been answered or given up.
TimeService::~TimeService() {
  library_->close(Bus(bus_));
  library_->unref(Bus(bus_));
}

void TimeService::Await(void* request, Reply& reply) {
  reply.library = library_.get();
  sd_bus_slot* slot = nullptr;
  const auto message = static_cast<sd_bus_message*>(request);
  int status = library_->call_async(Bus(bus_), &slot, message, OnReply, &reply, kNoBusTimeout);
  library_->unref_message(message);
  const auto give_up = loop::ProgramWait::Clock::now() + timeout_;
  while (status >= 0 && !reply.finished) {
    status = library_->process(Bus(bus_), nullptr);
    if (status != 0 || reply.finished) continue;
    const auto now = loop::ProgramWait::Clock::now();
    if (now >= give_up) {
      reply.answer = {std::string(kNoAnswerInTime), "No reply in time"};
      break;
    }
    std::uint64_t bus_timeout = UINT64_MAX;
    auto until = give_up;
    if (library_->get_timeout(Bus(bus_), &bus_timeout) >= 0 && bus_timeout != UINT64_MAX) {
      until = std::min(until, MonotonicTime(bus_timeout));
    }
    const int events = library_->get_events(Bus(bus_));
    wait_->WaitForFd(library_->get_fd(Bus(bus_)), static_cast<short>(std::max(events, 0)), until);
  }
  if (status < 0 && !reply.finished) reply.answer = AnswerOfErrno(status);
  // A connection that closed meanwhile answers every pending call for itself.
  if (reply.finished && !reply.answer.done() && library_->is_open(Bus(bus_)) <= 0) {
    reply.answer.error_name = kDisconnected;
  }
  library_->unref_slot(slot);
}

TimeService::Answer TimeService::ReadAutomaticSync(bool& on) {
  sd_bus_message* request = nullptr;
  Reply reply;
  reply.wants_flag = true;
  int status = library_->new_method_call(Bus(bus_), &request, kDestination, kObject, kProperties,
                                         "Get");
  if (status >= 0) status = library_->append(request, "ss", kInterface, "NTP");
  if (status >= 0) {
    Await(request, reply);
  } else {
    library_->unref_message(request);
    reply.answer = AnswerOfErrno(status);
  }
  on = reply.answer.done() && reply.flag != 0;
  return reply.answer;
}

TimeService::Answer TimeService::MoveClockBy(std::chrono::microseconds difference,
                                             bool interactive) {
  sd_bus_message* request = nullptr;
  Reply reply;
  int status = library_->new_method_call(Bus(bus_), &request, kDestination, kObject, kInterface,
                                         "SetTime");
  const int64_t usec = difference.count();
  if (status >= 0) status = library_->append(request, "xbb", usec, 1, interactive ? 1 : 0);
  if (status >= 0) status = library_->allow_interaction(request, interactive ? 1 : 0);
  if (status >= 0) {
    Await(request, reply);
  } else {
    library_->unref_message(request);
    reply.answer = AnswerOfErrno(status);
  }
  return reply.answer;
}

#else

struct TimeService::Library {};
struct TimeService::Reply {};

std::unique_ptr<TimeService> TimeService::Connect(const Options&, loop::ProgramWait*) {
  return nullptr;
}
TimeService::TimeService(std::unique_ptr<Library> library, void* bus, const Options& options,
                         loop::ProgramWait* wait)
    : library_(std::move(library)), bus_(bus), timeout_(options.timeout), wait_(wait) {}
TimeService::~TimeService() = default;
void TimeService::Await(void*, Reply&) {}
TimeService::Answer TimeService::ReadAutomaticSync(bool& on) {
  on = false;
  return {};
}
TimeService::Answer TimeService::MoveClockBy(std::chrono::microseconds, bool) { return {}; }

#endif

}  // namespace ostravander::system
