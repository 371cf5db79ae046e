// Stop requests from the system: SIGTERM, SIGINT and SIGHUP. The first asks the game to finish
// its frame, save, back up and print what it must (the autoplay summary), then exit 0; a second
// one ends the process at once (exit code 128 + the signal).
#pragma once

namespace gw::app {

// Installs the handlers. Blocking reads (the driver's standard input) are interrupted, not
// restarted, so a waiting loop sees the request.
void installStopSignals();
// True once a stop signal arrived.
bool stopRequested();
// The signal that asked (0 when none).
int stopSignal();
// "SIGTERM", "SIGINT", "SIGHUP" or "signal N".
const char* stopSignalName();

}  // namespace gw::app
