// The web build links no GL device yet (the shader device's WebGL 2 context comes with the
// page): the null and recording devices draw there.
#include "platform/gfx/gl_backend.h"

namespace gfx::detail {

std::unique_ptr<Device> createGlDevice(Backend, os::Window*, const DisplayMode&,
                                       std::string& error) {
    error = "this build has no GL device: use the null device";
    return nullptr;
}

}  // namespace gfx::detail
