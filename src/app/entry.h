#pragma once
// The player's start-up sequence, message loop and shutdown.

// Runs the production in the working directory. Exit status: 0 after a normal end (end time,
// Escape, window closed, "Abort"), 1 when start-up failed.
int runPlayer();
