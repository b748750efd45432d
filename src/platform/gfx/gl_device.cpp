#include "platform/gfx/gl_device.h"

namespace gfx {

std::unique_ptr<Device> createGlDevice(os::Window*, const DisplayMode&, std::string& error) {
    error = "the OpenGL device is not built yet";
    return nullptr;
}

}  // namespace gfx
