/*
 * A single slot holds the latest signal number until HonourTermination makes it an exit code.
 */
#include "platform/signals.h"

#include <csignal>

#include "platform/process.h"

namespace platform {
namespace {
volatile std::sig_atomic_t PendingSignal = 0;
}  // namespace

void RequestTermination(int signalNumber) { PendingSignal = signalNumber; }

int PendingTermination() { return PendingSignal; }

void HonourTermination() {
    if (PendingSignal == 0) return;
    // SIGTERM (15) gives 143.
    int code = 128 + PendingSignal;
    // Cleared first, so a nested call during Halt returns at once.
    PendingSignal = 0;
    Halt(code);
}

void ClearTermination() { PendingSignal = 0; }

}  // namespace platform
