#pragma once
// Private to the gfx service: the GL devices a platform has. One file each: both devices on the
// desktop (gl_backend.cpp), the shader device alone on the web (web_gl_backend.cpp).

#include <memory>
#include <string>

#include "platform/gfx/backend.h"
#include "platform/gfx/gl_context.h"

namespace gfx::detail {

// The device of a GL backend on a new context; null with `error` set when it cannot be made.
std::unique_ptr<Device> createGlDevice(Backend backend, os::Window* window, const DisplayMode& mode,
                                       std::string& error);

// One of the GL devices on a new context of its API, started.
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

}  // namespace gfx::detail
