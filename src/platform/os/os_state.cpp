// The os service's one state record, shared by the desktop's and the web's files.
#include "platform/os/os_state.h"

namespace os::detail {

State& state() {
    static State instance;
    return instance;
}

}  // namespace os::detail
