/*
 * Runs a Python control script as a child process for each request and turns the text it prints
 * into an address, call lists and flags. The constructor starts the bus and checks the address it
 * reports, every later request passes the same temporary directory, and the destructor asks for
 * the stop. What goes wrong at the start is kept as text for the test to read, not thrown. The
 * silent bus needs no script: it is a listening socket, held open for as long as its object lives.
 */
#include "private_bus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace ostravander::e2e {

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kControl = OSTRAVANDER_TIMEDATED_BUS;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Names the first tool that is missing. The mock is probed by importing it, since Python may well
// be there without it.
std::string WhyUnavailable() {
  if (!ProgramAvailable("dbus-daemon", {"--version"})) return "dbus-daemon is not installed";
  if (!ProgramAvailable(kPython, {"-c", "import dbusmock"})) return "python3-dbusmock is not installed";
  if (!ProgramAvailable("busctl", {"--version"})) return "busctl (systemd) is not installed";
  return "";
}

}  // namespace

PrivateTimeService::PrivateTimeService(const Setup& setup) : unavailable_(WhyUnavailable()) {
  // Nothing is started then, and failure_ stays empty, so a test has to look at unavailable() as
  // well.
  if (!unavailable_.empty()) return;
  std::vector<std::string> arguments{"start", dir_.path().string(), "--ntp",
                                     setup.automatic_sync ? "on" : "off", "--set-time",
                                     setup.set_time, "--set-ntp", setup.set_ntp};
  if (!setup.service) arguments.push_back("--no-service");
  const ProcessResult started = Control(arguments);
  address_ = Trimmed(started.out);
  // A run ended by a signal or the timeout has no exit code, which also differs from 0. The
  // address is compared exactly, hence the trimming above.
  if (started.exit_code != 0 || !IsOwnAddress(address_)) {
    failure_ = "the private bus did not start: " + started.out + started.err;
  }
}

PrivateTimeService::~PrivateTimeService() {
  // Sent after a failed start too, which may have left something running. dir_ still exists here,
  // as members go after this body.
  if (unavailable_.empty()) Control({"stop", dir_.path().string()});
}

bool PrivateTimeService::IsOwnAddress(const std::string& address) const {
  return address == "unix:path=" + (dir_.path() / "system_bus_socket").string();
}

void PrivateTimeService::SetTimeDoes(const std::string& behaviour) {
  const ProcessResult done = Control({"configure", dir_.path().string(), "--set-time", behaviour});
  if (done.exit_code != 0) failure_ = "SetTime could not be changed: " + done.err;
}

std::vector<PrivateTimeService::Call> PrivateTimeService::SetTimeCalls() const {
  std::vector<Call> calls;
  std::istringstream lines(Control({"calls", dir_.path().string()}).out);
  Call call{};
  int relative = 0;
  int interactive = 0;
  // Three numbers make a call: "1500000 1 0" is 1500000 microseconds, relative, not interactive.
  // An incomplete group at the end is dropped.
  while (lines >> call.usec >> relative >> interactive) {
    call.relative = relative != 0;
    call.interactive = interactive != 0;
    calls.push_back(call);
  }
  return calls;
}

PrivateTimeService::NetworkTime PrivateTimeService::NetworkTimeCalls() const {
  NetworkTime network_time;
  std::istringstream lines(Control({"ntp-calls", dir_.path().string()}).out);
  std::vector<int> numbers;
  for (int number = 0; lines >> number;) numbers.push_back(number);
  // Pairs, then the property alone.
  if (numbers.empty()) return network_time;
  network_time.on = numbers.back() != 0;
  // From "1 0 0 1 1" come the pairs (1, 0) and (0, 1); the last 1 has no partner, stops the loop
  // and is the property.
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
    network_time.calls.push_back({numbers[i] != 0, numbers[i + 1] != 0});
  }
  return network_time;
}

std::vector<int> PrivateTimeService::Flags(const std::string& member) const {
  std::vector<int> flags;
  std::istringstream lines(Control({"flags", dir_.path().string(), "--member", member}).out);
  for (int flag = 0; lines >> flag;) flags.push_back(flag);
  return flags;
}

ProcessResult PrivateTimeService::Control(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{kPython, kControl};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  SpawnOptions options;
  options.timeout = 20s;
  return Run(argv, options);
}

// Listened on and never accepted: the kernel completes each connection in
// the backlog, and what the client writes waits there unread.
SilentBus::SilentBus() {
  const std::filesystem::path socket_path = dir_.path() / "system_bus_socket";
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  // The structure is zeroed and its last byte left alone, so the path stays terminated.
  std::strncpy(where.sun_path, socket_path.c_str(), sizeof where.sun_path - 1);
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
      ::listen(fd_, 16) != 0) {
    failure_ = std::string("the silent bus does not listen: ") + std::strerror(errno);
    return;
  }
  // Reached by the program without privileges too.
  namespace fs = std::filesystem;
  // A client needs search permission on the directory and write permission on the socket, which
  // exists only once bind has made it.
  fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                   fs::perms::group_read | fs::perms::others_read);
  fs::permissions(socket_path, fs::perms::all);
  address_ = "unix:path=" + socket_path.string();
}

SilentBus::~SilentBus() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace ostravander::e2e
