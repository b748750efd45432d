#pragma once
// Creating the device. The backend is picked once, when the platform is configured (OpenGL's
// compatibility profile by default: on the window, or offscreen when os::config().headless;
// OpenGlEs the shader device on OpenGL ES 3); tests and benchmarks pick the null or recording
// device before anything creates one.
//
//   gfx::DisplayMode mode;
//   if (!gfx::adapterDisplayMode(mode)) ...
//   std::unique_ptr<gfx::Device> device = gfx::createDevice(window, /*windowed=*/true);

#include <memory>
#include <string>

#include "platform/gfx/device.h"

namespace os {
struct Window;
}

namespace gfx {

enum class Backend { OpenGl, OpenGlEs, Null, Recording };

void selectBackend(Backend backend);

// The adapter's current mode (os::currentDisplayMode with its pixel format); false when the
// platform has not been started.
bool adapterDisplayMode(DisplayMode& mode);

// A device whose back buffer has the adapter's current mode's size and format, with a depth
// buffer; presenting draws into `window` (ignored headless and by the null and recording
// devices). Null on failure, with the reason in lastError().
std::unique_ptr<Device> createDevice(os::Window* window, bool windowed);

// With caching off the GL device sends every state before every draw, not only the changed ones
// (to check that the difference logic loses nothing). On by default.
void setStateCaching(bool enabled);
bool stateCaching();

// Why the last createDevice failed.
const std::string& lastError();

}  // namespace gfx
