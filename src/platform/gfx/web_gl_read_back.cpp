// Reading back in two steps on the web: WebGL maps no buffer for reading, so the picture is
// read at once and held until it is collected.

#include "platform/gfx/gl_device_base.h"

namespace gfx {

bool GlDeviceBase::startReadBack() {
    readPending = readBackBuffer(heldFrame);
    return readPending;
}

bool GlDeviceBase::collectReadBack(std::vector<std::uint32_t>& pixels) {
    if (!readPending) {
        return false;
    }
    readPending = false;
    pixels.swap(heldFrame);
    return true;
}

}  // namespace gfx
