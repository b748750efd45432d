/*
 * Expands the arguments into a bounded local buffer before handing the finished text to the
 * message box.
 */
#include "core/error_box.h"

#include <cstdio>

#include "platform/os/message_box.h"

void showError(const char* format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    os::messageBox(text, "Error!", os::Buttons::Ok, os::Icon::None);
}
