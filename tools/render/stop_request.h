#pragma once
// Ctrl-C, a termination request or a hang-up stops a run on its main path: the handler only
// records the signal, and the renderer, its sound thread and its waits on ffmpeg look at the
// record and wind down, so that every unfinished file is removed before the process exits
// with status 128 + the signal. A second such signal ends the process at once.

// Installs the handlers for SIGINT, SIGTERM and SIGHUP. Called once by main.
void catchStopSignals();

// The signal that asked the run to stop; 0 while none did.
int stopSignal();

// "SIGINT", "SIGTERM" or "SIGHUP" for those signals, "a signal" for another.
const char* stopSignalName(int signal);
