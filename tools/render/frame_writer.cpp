/*
 * Copies the back buffer into a reused pixel vector and encodes it at the device's size; a missing
 * device or a failed read gives false.
 */
#include "frame_writer.h"

#include "display/display.h"
#include "platform/gfx/png_writer.h"

bool FrameWriter::write(const std::string& path) {
    gfx::Device* device = display.device();
    if (!device || !device->readBackBuffer(pixels)) {
        return false;
    }
    const gfx::SurfaceDesc desc = device->backBufferDesc();
    return gfx::writePng(path, static_cast<int>(desc.width), static_cast<int>(desc.height),
                         pixels.data());
}
