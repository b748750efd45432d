#include "platform/gfx/backend.h"

#include "platform/gfx/gl_device.h"
#include "platform/gfx/gles_device.h"
#include "platform/gfx/null_device.h"
#include "platform/gfx/recording_device.h"
#include "platform/os/display_mode.h"

namespace gfx {

namespace {
Backend backend = Backend::OpenGl;
std::string error;

// One of the GL devices on a context of its profile.
template <typename GlDeviceType>
std::unique_ptr<Device> createOnContext(os::Window* window, GlApi api, const DisplayMode& mode) {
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

Format formatOf(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 32:
            return Format::X8R8G8B8;
        case 24:
            return Format::R8G8B8;
        default:
            return Format::R5G6B5;
    }
}
}  // namespace

void selectBackend(Backend b) {
    backend = b;
}
const std::string& lastError() {
    return error;
}

bool adapterDisplayMode(DisplayMode& mode) {
    const os::DisplayMode current = os::currentDisplayMode();
    if (current.width <= 0 || current.height <= 0) {
        return false;
    }
    mode.width = static_cast<std::uint32_t>(current.width);
    mode.height = static_cast<std::uint32_t>(current.height);
    mode.refreshRate = 0;
    mode.format = formatOf(current.bitsPerPixel);
    return true;
}

std::unique_ptr<Device> createDevice(os::Window* window, bool windowed) {
    error.clear();
    DisplayMode mode;
    if (!adapterDisplayMode(mode)) {
        error = "no display mode";
        return nullptr;
    }
    switch (backend) {
        case Backend::Null:
            return std::make_unique<NullDevice>(mode);
        case Backend::Recording:
            return std::make_unique<RecordingDevice>(mode);
        case Backend::OpenGlEs:
            return createOnContext<GlesDevice>(window, GlApi::Es3, mode);
        case Backend::OpenGl:
            break;
    }
    return createOnContext<GlDevice>(window, GlApi::Compatibility, mode);
}

}  // namespace gfx
