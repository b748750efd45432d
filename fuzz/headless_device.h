#pragma once
// The null device the scene and glTF targets decode their images on, made once per process.

#include "platform/gfx/null_device.h"

namespace fuzz {

inline gfx::NullDevice& headlessDevice() {
    static gfx::NullDevice device([] {
        gfx::DisplayMode mode;
        mode.width = 64;
        mode.height = 48;
        return mode;
    }());
    return device;
}

}  // namespace fuzz
