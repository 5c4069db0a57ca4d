#pragma once
// The stop request of a server process: Ctrl-C or SIGTERM ends its main wait, so that it can close
// its sockets and files before it exits.

namespace platform {

// From here on SIGINT and SIGTERM ask for a stop instead of ending the process at once.
void stopOnInterrupt();
// Blocks until SIGINT or SIGTERM asked for a stop (call stopOnInterrupt() first).
void waitForStopRequest();

} // namespace platform
