#pragma once
// Private to the gfx service: the GL devices a platform has. One file each: both devices on the
// desktop (gl_backend.cpp), the shader device alone on the web (web_gl_backend.cpp).

#include <memory>
#include <string>

#include "platform/gfx/backend.h"

namespace gfx::detail {

// The device of a GL backend on a new context; null with `error` set when it cannot be made.
std::unique_ptr<Device> createGlDevice(Backend backend, os::Window* window, const DisplayMode& mode,
                                       std::string& error);

}  // namespace gfx::detail
