// The web's GL device is the shader device on WebGL 2: the fixed-function device needs the
// compatibility profile, which WebGL lacks, so either GL backend gets the shader device.
#include "platform/gfx/gl_backend.h"

#include "platform/gfx/gles_device.h"

namespace gfx::detail {

std::unique_ptr<Device> createGlDevice(Backend, os::Window* window, const DisplayMode& mode,
                                       std::string& error) {
    return createOnContext<GlesDevice>(window, GlApi::Es3, mode, error);
}

}  // namespace gfx::detail
