/*
 * Keeps the first end signal in one flag that the main flow reads; once it is set, by the handler
 * or by NoteEndSignal, the next caught signal ends the process.
 */
#include "platform/end_signal.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace natter::platform {
namespace {

volatile std::sig_atomic_t g_signal = 0;
void (*g_at_once)() = nullptr;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnEndSignal(int sig) {
  if (g_signal != 0) {
    if (g_at_once != nullptr) g_at_once();
    std::signal(sig, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one stays pending until the
    // handler returns.
    std::raise(sig);
    return;
  }
  g_signal = sig;
}

}  // namespace

void CatchEndSignals(void (*at_once)()) {
  g_at_once = at_once;
  struct sigaction sa {};
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (int sig : kEndSignals) ::sigaction(sig, &sa, nullptr);
}

int EndSignal() { return g_signal; }

void NoteEndSignal(int sig) {
  if (g_signal == 0) g_signal = sig;
}

void DieBySignal(int sig) {
  std::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(sig);
  // Reached only if the raise did not end the process; SIGINT (2) gives status 130.
  std::_Exit(128 + sig);
}

}  // namespace natter::platform
