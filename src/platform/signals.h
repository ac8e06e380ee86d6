#pragma once
// Termination requests (hang-up, terminate, interrupt) arrive at any moment.
// They are recorded and acted on only while the program waits for a key, so a
// save in progress is always finished first.

namespace platform {

// Records a request to end (async-signal-safe: may be called from a handler).
void RequestTermination(int signalNumber);
// The pending request's signal number, or 0.
int PendingTermination();
// Ends the program through the exit routines if a request is pending.
void HonourTermination();
void ClearTermination();

}  // namespace platform
