#pragma once
// The error box: every user-visible error is reported through showError.

#include <cstdarg>

// printf-style text (cut at 4095 characters) in a modal box with the caption "Error!" and an OK
// button; returns when the box is closed.
void showError(const char* format, ...) __attribute__((format(printf, 1, 2)));
