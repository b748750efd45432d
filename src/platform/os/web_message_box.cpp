// The web platform has no box of its own yet: message_box.cpp writes the headless line.
#include "platform/os/os_state.h"

namespace os::detail {

bool showSystemMessageBox(std::string_view, std::string_view, Buttons, Icon, Answer&) {
    return false;
}

}  // namespace os::detail
