// Preloaded into the program by the out-of-memory test: once the process has
// received SIGUSR1 (which the program itself leaves alone), the next request
// to operator new fails with std::bad_alloc, as it would when the system has
// no memory left for it. Every other request goes to the real operator new.
#include <dlfcn.h>
#include <signal.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace {

using OperatorNew = void* (*)(std::size_t);

// The one piece of state: whether the next request is to fail.
std::atomic<bool> fail_next{false};

void OnArm(int) { fail_next = true; }

OperatorNew RealOperatorNew() {
  static const auto real = reinterpret_cast<OperatorNew>(dlsym(RTLD_NEXT, "_Znwm"));
  return real;
}

__attribute__((constructor)) void InstallArmingSignal() {
  struct sigaction action {};
  action.sa_handler = OnArm;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace

void* operator new(std::size_t size) {
  if (fail_next.exchange(false)) throw std::bad_alloc();
  return RealOperatorNew()(size);
}
