#include "pane_run.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "private_bus.h"


namespace ostravander::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// One session name serves all panes, since each has a server on a socket of its own.
constexpr const char* kTarget = "e2e";
// How long the pane outlives the command, so that its screen can be read.
constexpr int kPaneLingerSeconds = 120;

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Each word is quoted by itself, so {"env", "A=b c"} becomes 'env' 'A=b c' and the shell expands
// nothing in it.
std::string Join(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + ShellQuote(word);
  return line;
}

// The env command that gives the pane's command its environment.
std::vector<std::string> EnvironmentCommand(const std::vector<std::string>& changes) {
  std::map<std::string, std::optional<std::string>> variables = {
      {"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt},
      {"COLORTERM", std::nullopt},
      // The pane's multiplexer is tmux alone, also where the tests run in
      // GNU screen.
      {"STY", std::nullopt},
      // The machine's system bus is never reached: a test that wants a bus
      // points the program at a private one of its own.
      {"DBUS_SYSTEM_BUS_ADDRESS", kNoSystemBus}};
  for (const std::string& change : changes) {
    const std::size_t equals = change.find('=');
    if (equals == std::string::npos) {
      variables[change] = std::nullopt;
    } else {
      variables[change.substr(0, equals)] = change.substr(equals + 1);
    }
  }
  std::vector<std::string> command{"env"};
  for (const auto& [name, value] : variables) {
    if (!value) command.insert(command.end(), {"-u", name});
  }
  for (const auto& [name, value] : variables) {
    if (value) command.push_back(name + "=" + *value);
  }
  return command;
}

// Every cell not skipped the same, renditions and all.
bool SameCells(const CapturedScreen& a, const CapturedScreen& b, const testing::SkippedCells& skipped) {
  if (a.columns() != b.columns() || a.rows() != b.rows()) return false;
  for (int row = 1; row <= a.rows(); ++row) {
    for (int col = 1; col <= a.columns(); ++col) {
      if ((!skipped || !skipped(col, row)) && !(a.At(col, row) == b.At(col, row))) return false;
    }
  }
  return true;
}

std::string Hex(unsigned char byte) {
  std::ostringstream hex;
  // Without the cast the stream would write the byte as a character instead of a number. There is
  // no leading zero: 27 gives "1b" and 10 gives "a".
  hex << std::hex << static_cast<int>(byte);
  return hex.str();
}

}  // namespace

std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  // A quote cannot stand inside single quotes, so the string is closed, an escaped quote added and
  // the string reopened: it's becomes 'it'\''s'. An empty word becomes '' and is still an
  // argument.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

namespace {

// Whether everyone may pass through each directory of the path.
bool OpenToEveryone(const std::filesystem::path& path) {
  for (std::filesystem::path at = path; !at.empty(); at = at.parent_path()) {
    std::error_code error;
    const auto status = std::filesystem::status(at, error);
    if (error || (status.permissions() & std::filesystem::perms::others_exec) ==
                     std::filesystem::perms::none) {
      return false;
    }
    if (at == at.root_path()) break;
  }
  return true;
}

std::filesystem::path TempRoot(TempDir::Reach reach) {
  const char* given = std::getenv("TMPDIR");
  if (given == nullptr || *given == '\0' || !std::filesystem::is_directory(given)) return "/tmp";
  const std::filesystem::path root = std::filesystem::absolute(given);
  if (reach == TempDir::Reach::kEveryone && !OpenToEveryone(root)) return "/tmp";
  return root;
}

}  // namespace

TempDir::TempDir(Reach reach) {
  // A short prefix keeps the tmux socket path far from its length limit.
  std::string pattern = (TempRoot(reach) / "ostrav-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code does not throw on a failed removal, which in a destructor
  // would end the test program.
  std::filesystem::remove_all(path_, ignored);
}

bool PaneRun::TmuxAvailable() { return ProgramAvailable("tmux", {"-V"}); }

// The socket path is built from dir_, so dir_ has to stay declared ahead of socket_ in the class.
PaneRun::PaneRun(const PaneOptions& options, const PaneLaunch& launch)
    : socket_((dir_.path() / "sock").string()), columns_(options.columns), rows_(options.rows) {
  WriteScript(options, launch);
  // The hook is set in the same call, before the command can ring.
  const std::string count_bell = "run-shell \"echo >> " + ShellQuote(File("bells")) + "\"";
  // The lone ";" is an argument of its own, which tmux reads as the end of one command and the
  // start of the next.
  const ProcessResult started =
      Tmux({"new-session", "-d", "-s", kTarget, "-x", std::to_string(columns_), "-y",
            std::to_string(rows_), "sh " + ShellQuote((dir_.path() / "run.sh").string()), ";",
            "set-hook", "-t", kTarget, "alert-bell", count_bell});
  // A failed start does not throw; it leaves its reason in failure_ and the process group at 0,
  // which the destructor checks for.
  if (started.exit_code != 0) {
    failure_ = "tmux new-session failed: " + started.err;
    return;
  }
  const std::string pane_pid = Format("#{pane_pid}");
  // tmux starts the pane's process as the leader of a new session, so its process id is also its
  // group's id.
  if (!pane_pid.empty()) pane_group_ = static_cast<pid_t>(std::stol(pane_pid));
}

PaneRun::~PaneRun() {
  // The script, the command and its children all go before the directory the
  // script writes into does; the command may ignore the server's hangup.
  if (pane_group_ > 1) kill(-pane_group_, SIGKILL);
  const auto pid = ReadFile(File("pid"));
  // This reaches a command that has left the pane's group. Once rc exists the command has ended
  // and its number may belong to another process, so it is left alone.
  if (pid && !pid->empty() && !ReadFile(File("rc"))) kill(static_cast<pid_t>(std::stol(*pid)), SIGKILL);
  // The socket lies in dir_, which is removed after this body, so the server must be told to end
  // now.
  Tmux({"kill-server"});
}

void PaneRun::WriteScript(const PaneOptions& options, const PaneLaunch& launch) const {
  // The recorder stays with the test's rights to write into the directory;
  // the environment is the program's alone.
  std::vector<std::string> command{launch.exit_recorder, dir_.path().string()};
  if (!options.keep_privileges) {
    command.insert(command.end(), launch.unprivileged_prefix.begin(),
                   launch.unprivileged_prefix.end());
  }
  const std::vector<std::string> environment = EnvironmentCommand(options.environment);
  command.insert(command.end(), environment.begin(), environment.end());
  if (options.command.empty()) {
    command.push_back(launch.program);
  } else {
    command.insert(command.end(), options.command.begin(), options.command.end());
  }
  const std::string d = ShellQuote(dir_.path().string());
  std::ofstream script(dir_.path() / "run.sh");
  script << "d=" << d << "\n"
         << "stty -g > \"$d/stty.before\"\n"
         << Join(command) << (options.stdout_to_file ? " > \"$d/out\"" : "")
         << (options.stdout_to_full_device ? " > /dev/full" : "")
         << (options.stderr_to_file ? " 2> \"$d/err\"" : "") << "\n"
         << "code=$?\n"
         << "stty -g > \"$d/stty.after\"\n"
         << "echo \"$code\" > \"$d/rc.tmp\" && mv \"$d/rc.tmp\" \"$d/rc\"\n"
         << "exec sleep " << kPaneLingerSeconds << "\n";
}

// The pane's shell is sh, whatever the user's is: a system user's
// (/usr/sbin/nologin) starts nothing.
std::vector<std::string> PaneRun::TmuxCommand(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"env", "SHELL=/bin/sh", "tmux", "-u", "-S", socket_, "-f",
                                "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

ProcessResult PaneRun::Tmux(std::vector<std::string> args) const { return Run(TmuxCommand(args)); }

std::string PaneRun::Format(const std::string& format) const {
  return Trim(Tmux({"display-message", "-p", "-t", kTarget, format}).out);
}

std::string PaneRun::File(const std::string& name) const {
  return (dir_.path() / name).string();
}

std::string PaneRun::CaptureText() const {
  // Always with the escapes: they also tell the line-drawing set's cells.
  return Tmux({"capture-pane", "-p", "-e", "-N", "-t", kTarget}).out;
}

CapturedScreen PaneRun::Capture(bool colours) const {
  return CapturedScreen::Parse(CaptureText(), columns_, rows_, colours);
}

ScreenWait PaneRun::WaitFor(const std::string& awaited, const ScreenCondition& condition,
                            bool colours, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  ScreenWait wait;
  wait.awaited = awaited;
  wait.timeout = timeout;
  for (;;) {
    const std::string text = CaptureText();
    wait.screen = CapturedScreen::Parse(text, columns_, rows_, colours);
    wait.found = condition(wait.screen);
    if (wait.found || Clock::now() >= deadline) {
      wait.shown = colours ? wait.screen : CapturedScreen::Parse(text, columns_, rows_, true);
      return wait;
    }
    PollPause();
  }
}

ScreenWait PaneRun::WaitForScreen(const std::string& awaited, const CapturedScreen& expected,
                                  const testing::SkippedCells& skipped,
                                  const ScreenCondition& also) const {
  ScreenWait wait = WaitFor(
      awaited,
      [&](const CapturedScreen& s) { return SameCells(expected, s, skipped) && (!also || also(s)); },
      expected.colours());
  wait.expected = expected;
  wait.skipped = skipped;
  return wait;
}

ScreenWait::operator ::testing::AssertionResult() const {
  if (found) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Failure();
}

std::string ScreenWait::Failure() const {
  std::ostringstream text;
  text << "timed out after " << timeout.count() << " ms waiting for " << awaited;
  if (expected) {
    const std::string difference = testing::ScreenDifference(expected->View(), screen.View(), skipped);
    text << "; the screen expected and the one found: "
         << (difference.empty() ? "the same (the condition besides did not hold)" : difference);
  } else {
    text << ":" << shown.Dump();
  }
  return text.str();
}

void PaneRun::Keys(const std::vector<std::string>& names) const {
  std::vector<std::string> args{"send-keys", "-t", kTarget};
  args.insert(args.end(), names.begin(), names.end());
  Tmux(args);
}

// With -l tmux does not look up key names: "Enter" is typed as five letters.
void PaneRun::Type(const std::string& text) const { Tmux({"send-keys", "-t", kTarget, "-l", text}); }

void PaneRun::Bytes(const std::string& bytes) const {
  std::vector<std::string> args{"send-keys", "-t", kTarget, "-H"};
  // The loop variable is unsigned so that bytes from 0x80 up stay two hex digits instead of
  // turning negative.
  for (unsigned char byte : bytes) args.push_back(Hex(byte));
  Tmux(args);
}

void PaneRun::Paste(const std::string& text) const {
  Tmux({"set-buffer", "-b", "pasted", "--", text});
  Tmux({"paste-buffer", "-p", "-d", "-b", "pasted", "-t", kTarget});
}

void PaneRun::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", kTarget, "-x", std::to_string(columns), "-y", std::to_string(rows)});
  // A capture taken right after this may still show the program's old drawing, so callers wait for
  // the screen they expect.
  columns_ = columns;
  rows_ = rows;
}

bool PaneRun::AlternateScreen() const { return Format("#{alternate_on}") == "1"; }

std::pair<int, int> PaneRun::Cursor() const {
  std::istringstream position(Format("#{cursor_x} #{cursor_y}"));
  // tmux counts cells from 0. If it prints nothing both stay at -1, and the result is 0,0, which
  // is no cell of the screen.
  int x = -1;
  int y = -1;
  position >> x >> y;
  return {x + 1, y + 1};
}

std::optional<pid_t> PaneRun::Pid(std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // An empty file means the number is not written yet, so the wait goes on.
    if (const auto pid = ReadFile(File("pid")); pid && !pid->empty()) {
      return static_cast<pid_t>(std::stol(*pid));
    }
    if (Clock::now() >= deadline) return std::nullopt;
    PollPause();
  }
}

std::optional<int> PaneRun::WaitForExit(std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (const auto code = ReadFile(File("rc")); code && !code->empty()) return std::stoi(*code);
    if (Clock::now() >= deadline) return std::nullopt;
    PollPause();
  }
}

std::optional<int> PaneRun::EndingSignal() const {
  std::istringstream ended(ReadFile(File("ended")).value_or(""));
  std::string how;
  int number = 0;
  // "signal 9" gives 9; a missing file or a different first word gives nothing.
  if (ended >> how >> number && how == "signal") return number;
  return std::nullopt;
}

int PaneRun::Bells() const {
  const std::string rung = ReadFile(File("bells")).value_or("");
  // The hook appends one empty line for each bell, so the newlines are the count.
  return static_cast<int>(std::count(rung.begin(), rung.end(), '\n'));
}

std::string PaneRun::SttyBefore() const { return Trim(ReadFile(File("stty.before")).value_or("")); }
std::string PaneRun::SttyAfter() const { return Trim(ReadFile(File("stty.after")).value_or("")); }
std::string PaneRun::StandardOutput() const { return ReadFile(File("out")).value_or(""); }

std::string PaneRun::StandardError() const { return ReadFile(File("err")).value_or(""); }

}  // namespace ostravander::e2e
