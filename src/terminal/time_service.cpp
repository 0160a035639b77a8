/*
 * Asks the system's time service over D-Bus whether automatic sync is on and to shift the clock,
 * and turns its errors into outcomes for the user. Connect loads libsystemd and opens the bus;
 * requests then go through the function pointers in Library. Their status and error end in
 * AnswerOf, which makes the Answer whose error name the free functions sort. A build without the
 * sd-bus header gets a Connect that returns nothing.
 */
#include "terminal/time_service.h"

#include <cerrno>
#include <cstring>
#include <string>

#if __has_include(<systemd/sd-bus.h>) && !defined(OSTRAVANDER_WITHOUT_SD_BUS)
#include <dlfcn.h>
#include <systemd/sd-bus.h>
#define OSTRAVANDER_HAS_SD_BUS 1
#endif

namespace ostravander::platform {

namespace {

constexpr const char* kDestination = "org.freedesktop.timedate1";
constexpr const char* kObject = "/org/freedesktop/timedate1";
constexpr const char* kInterface = "org.freedesktop.timedate1";

constexpr std::string_view kAutomaticSyncEnabled =
    "org.freedesktop.timedate1.AutomaticTimeSyncEnabled";
// Compared as a whole, while the "Failed to set" text below is compared as a prefix, so what
// follows its colon does not matter.
constexpr std::string_view kServiceBusyMessage = "Previous request is not finished, refusing.";
constexpr std::string_view kInteractiveAuthorizationRequired =
    "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired";
constexpr std::string_view kAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";
constexpr std::string_view kSystemForbidsPrefix = "Failed to set local time:";
constexpr std::string_view kNoReply = "org.freedesktop.DBus.Error.NoReply";
constexpr std::string_view kTimeout = "org.freedesktop.DBus.Error.Timeout";
constexpr std::string_view kDisconnected = "org.freedesktop.DBus.Error.Disconnected";

}  // namespace

bool MeansNoService(std::string_view error_name) {
  return error_name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
         error_name == "org.freedesktop.DBus.Error.NameHasNoOwner";
}

// The prefix also takes in the names AnswerOf builds: a bare -ECONNRESET becomes
// "System.Error.ECONNRESET" and counts as a bus failure. NoReply and Timeout do not match.
bool MeansNoBus(std::string_view error_name) {
  return error_name == "org.freedesktop.DBus.Error.NoServer" ||
         error_name == kDisconnected ||
         error_name == "org.freedesktop.DBus.Error.FileNotFound" ||
         // sd-bus names other local failures after their errno.
         error_name.starts_with("System.Error.");
}

bool MeansPasswordWanted(std::string_view error_name) {
  return error_name == kInteractiveAuthorizationRequired;
}

// Only for an answer that is not done(): an empty error name would come out as kFailed, not as
// success.
ClockSetResult ResultOfServiceError(std::string_view error_name, std::string_view message) {
  const auto result = [](ClockSetOutcome outcome) { return ClockSetResultOf(outcome); };
  // One error name covers two cases, and only the message tells them apart; any other wording
  // counts as automatic sync.
  if (error_name == kAutomaticSyncEnabled) {
    return result(message == kServiceBusyMessage ? ClockSetOutcome::kServiceBusy
                                                 : ClockSetOutcome::kAutomaticSync);
  }
  if (error_name == kInteractiveAuthorizationRequired) {
    return result(ClockSetOutcome::kPasswordNotAsked);
  }
  if (error_name == kAccessDenied) {
    return result(message.starts_with(kSystemForbidsPrefix) ? ClockSetOutcome::kSystemForbids
                                                            : ClockSetOutcome::kNotAllowed);
  }
  if (error_name == kNoReply) return result(ClockSetOutcome::kPasswordTimedOut);
  if (error_name == kTimeout || error_name == "System.Error.ETIMEDOUT" ||
      error_name == kDisconnected) {
    return result(ClockSetOutcome::kNoAnswer);
  }
  // The error name stands in for an empty message, so that the user still has something to read.
  return ClockSetResultOf(ClockSetOutcome::kFailed, message.empty() ? error_name : message);
}

#ifdef OSTRAVANDER_HAS_SD_BUS

// The few sd-bus calls the service needs, looked up in the library loaded at
// run time; the header gives their types.
struct TimeService::Library {
  void* handle = nullptr;
  decltype(&sd_bus_open_system) open_system = nullptr;
  decltype(&sd_bus_flush_close_unref) close = nullptr;
  decltype(&sd_bus_get_property_trivial) get_property = nullptr;
  decltype(&sd_bus_message_new_method_call) new_method_call = nullptr;
  decltype(&sd_bus_message_append) append = nullptr;
  decltype(&sd_bus_message_set_allow_interactive_authorization) allow_interaction = nullptr;
  decltype(&sd_bus_call) call = nullptr;
  decltype(&sd_bus_message_unref) unref_message = nullptr;
  decltype(&sd_bus_error_free) free_error = nullptr;

  ~Library() {
    if (handle != nullptr) ::dlclose(handle);
  }

  // Stops at the first symbol not found, leaving later pointers null, so a Library that failed to
  // load must be dropped, not used. The destructor closes the handle either way.
  bool Load(const std::string& name) {
    handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle != nullptr && Find(open_system, "sd_bus_open_system") &&
           Find(close, "sd_bus_flush_close_unref") &&
           Find(get_property, "sd_bus_get_property_trivial") &&
           Find(new_method_call, "sd_bus_message_new_method_call") &&
           Find(append, "sd_bus_message_append") &&
           Find(allow_interaction, "sd_bus_message_set_allow_interactive_authorization") &&
           Find(call, "sd_bus_call") && Find(unref_message, "sd_bus_message_unref") &&
           Find(free_error, "sd_bus_error_free");
  }

  // The field's own type sets the cast, so nothing checks that the symbol's name belongs to that
  // field; the two must be kept in step by hand.
  template <typename Function>
  bool Find(Function& function, const char* symbol) {
    function = reinterpret_cast<Function>(::dlsym(handle, symbol));
    return function != nullptr;
  }
};

namespace {

// The class holds the bus as void*, which keeps sd-bus types out of its header.
sd_bus* Bus(void* bus) { return static_cast<sd_bus*>(bus); }

// The answer a call left in its error, or in its negative errno when sd-bus
// set no error.
TimeService::Answer AnswerOf(int status, sd_bus_error& error, decltype(&sd_bus_error_free) free) {
  TimeService::Answer answer;
  // A status of zero or more leaves the answer empty, which is what done() tests.
  if (status < 0) {
    if (error.name != nullptr) {
      answer.error_name = error.name;
    } else if (status == -ETIMEDOUT) {
      answer.error_name = kTimeout;
    } else {
      // strerrorname_np takes the positive errno and gives null for a number it does not know; EIO
      // then fills in.
      const char* errno_name = ::strerrorname_np(-status);
      answer.error_name = std::string("System.Error.") + (errno_name ? errno_name : "EIO");
    }
    if (error.message != nullptr) answer.message = error.message;
  }
  // Only after the name and message are copied into the answer, as this releases the strings they
  // came from.
  free(&error);
  return answer;
}

}  // namespace

std::unique_ptr<TimeService> TimeService::Connect(const Options& options) {
  auto library = std::make_unique<Library>();
  if (!library->Load(options.library)) return nullptr;
  sd_bus* bus = nullptr;
  // Returning here destroys the Library, which unloads libsystemd again.
  if (library->open_system(&bus) < 0) return nullptr;
  // The constructor is private, so make_unique cannot be used.
  return std::unique_ptr<TimeService>(new TimeService(std::move(library), bus, options.timeout));
}

TimeService::TimeService(std::unique_ptr<Library> library, void* bus,
                         std::chrono::microseconds timeout)
    : library_(std::move(library)), bus_(bus), timeout_(timeout) {}

// The body runs before library_ is destroyed, so the close function is still loaded when the bus
// needs it.
TimeService::~TimeService() { library_->close(Bus(bus_)); }

TimeService::Answer TimeService::ReadAutomaticSync(bool& on) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  // sd-bus stores a 'b' value in an int; a bool here would be overrun.
  int value = 0;
  const int status = library_->get_property(Bus(bus_), kDestination, kObject, kInterface, "NTP",
                                            &error, 'b', &value);
  // A failed read also gives false, so the answer must be checked before taking this for "off".
  on = status >= 0 && value != 0;
  return AnswerOf(status, error, library_->free_error);
}

// Each step runs only if the one before succeeded, and status carries the first failure to
// AnswerOf. If append gives -EINVAL, nothing is sent and the answer names "System.Error.EINVAL".
TimeService::Answer TimeService::MoveClockBy(std::chrono::microseconds difference,
                                             bool interactive) {
  sd_bus_message* request = nullptr;
  int status = library_->new_method_call(Bus(bus_), &request, kDestination, kObject, kInterface,
                                         "SetTime");
  // The append call is variadic and reads 64 bits for 'x', so the type must be exact. One hour
  // back is -3600000000.
  const int64_t usec = difference.count();
  // The 1 marks the time as relative; with 0 the service would take the difference for an absolute
  // time since the epoch.
  if (status >= 0) status = library_->append(request, "xbb", usec, 1, interactive ? 1 : 0);
  if (status >= 0) status = library_->allow_interaction(request, interactive ? 1 : 0);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  if (status >= 0) {
    status = library_->call(Bus(bus_), request, static_cast<uint64_t>(timeout_.count()), &error,
                            nullptr);
  }
  // Reached on failure too: request is still null if it was never created, and sd-bus accepts null
  // here.
  library_->unref_message(request);
  return AnswerOf(status, error, library_->free_error);
}

#else

// Empty but complete, as the unique_ptr needs a complete type to destroy.
struct TimeService::Library {};

// With no object ever made, the members below serve only to satisfy the linker.
std::unique_ptr<TimeService> TimeService::Connect(const Options&) { return nullptr; }
TimeService::TimeService(std::unique_ptr<Library> library, void* bus,
                         std::chrono::microseconds timeout)
    : library_(std::move(library)), bus_(bus), timeout_(timeout) {}
TimeService::~TimeService() = default;
TimeService::Answer TimeService::ReadAutomaticSync(bool& on) {
  on = false;
  return {};
}
TimeService::Answer TimeService::MoveClockBy(std::chrono::microseconds, bool) { return {}; }

#endif

}  // namespace ostravander::platform
