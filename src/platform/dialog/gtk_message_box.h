#pragma once
// Private to the dialog service: once the toolkit has the display, message boxes are its own.

#include "platform/os/message_box.h"

namespace dialog::detail {
void useToolkitMessageBoxes();
}
