#pragma once
// Private to the gfx service: the OpenGL device's constructor function.

#include <memory>
#include <string>

#include "platform/gfx/device.h"

namespace os {
struct Window;
}

namespace gfx {

// On the window's GL context, or headless on an EGL surfaceless context. Null with `error` set
// when no context can be made.
std::unique_ptr<Device> createGlDevice(os::Window* window, const DisplayMode& mode,
                                       std::string& error);

}  // namespace gfx
