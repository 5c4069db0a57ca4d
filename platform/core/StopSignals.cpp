/*
 * The handler only sets a flag; the waiting thread polls it every 50 ms, so a signal is noticed
 * within about that time.
 */
#include "platform/core/StopSignals.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace platform {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

} // namespace

void stopOnInterrupt() {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

void waitForStopRequest() {
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace platform
