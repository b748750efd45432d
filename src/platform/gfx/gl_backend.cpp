/*
 * Picks the device class together with the context API it needs: OpenGlEs gets a GlesDevice on ES
 * 3, any other backend value a GlDevice.
 */
#include "platform/gfx/gl_backend.h"

#include "platform/gfx/gl_device.h"
#include "platform/gfx/gles_device.h"

namespace gfx::detail {

std::unique_ptr<Device> createGlDevice(Backend backend, os::Window* window, const DisplayMode& mode,
                                       std::string& error) {
    if (backend == Backend::OpenGlEs) {
        return createOnContext<GlesDevice>(window, GlApi::Es3, mode, error);
    }
    return createOnContext<GlDevice>(window, GlApi::Compatibility, mode, error);
}

}  // namespace gfx::detail
