/*
 * Holds one process-wide backend choice and the last error text. createDevice reads the adapter's
 * mode, builds the null or recording device from it directly, and hands both GL variants to one
 * shared creator.
 */
#include "platform/gfx/backend.h"

#include "platform/gfx/gl_backend.h"
#include "platform/gfx/null_device.h"
#include "platform/gfx/recording_device.h"
#include "platform/os/display_mode.h"

namespace gfx {

namespace {
Backend backend = Backend::OpenGl;
std::string error;

Format formatOf(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 32:
            return Format::X8R8G8B8;
        case 24:
            return Format::R8G8B8;
        // 16 bits and every other depth, 0 included, end up here.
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
    // Tested while still signed: a negative size would become a huge one in the unsigned fields
    // below.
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
    // Cleared first, so the text of an earlier failure does not linger.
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
        case Backend::OpenGl:
        case Backend::OpenGlEs:
            break;
    }
    return detail::createGlDevice(backend, window, mode, error);
}

}  // namespace gfx
