#include "app/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace gw::app {

namespace {

std::atomic<int> gStop{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free atomic");

void onStopSignal(int sig) {
  // Only async-signal-safe work here: a flag, or _exit on the second request.
  if (gStop.exchange(sig) != 0) _exit(128 + sig);
}

}  // namespace

void installStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns and its loop notices the request
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool stopRequested() { return gStop.load() != 0; }

int stopSignal() { return gStop.load(); }

const char* stopSignalName() {
  switch (gStop.load()) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default: {
      static char text[24];
      std::snprintf(text, sizeof text, "signal %d", gStop.load());
      return text;
    }
  }
}

}  // namespace gw::app
