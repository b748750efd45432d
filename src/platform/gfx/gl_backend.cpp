#include "platform/gfx/gl_backend.h"

#include "platform/gfx/gl_device.h"
#include "platform/gfx/gles_device.h"

namespace gfx::detail {

namespace {

// One of the GL devices on a context of its profile.
template <typename GlDeviceType>
std::unique_ptr<Device> createOnContext(os::Window* window, GlApi api, const DisplayMode& mode,
                                        std::string& error) {
    std::unique_ptr<GlContext> context = createContext(window, api, error);
    if (!context) {
        return nullptr;
    }
    auto device = std::make_unique<GlDeviceType>(std::move(context), mode);
    if (!device->start(error)) {
        return nullptr;
    }
    return device;
}

}  // namespace

std::unique_ptr<Device> createGlDevice(Backend backend, os::Window* window, const DisplayMode& mode,
                                       std::string& error) {
    if (backend == Backend::OpenGlEs) {
        return createOnContext<GlesDevice>(window, GlApi::Es3, mode, error);
    }
    return createOnContext<GlDevice>(window, GlApi::Compatibility, mode, error);
}

}  // namespace gfx::detail
