#pragma once
// A 3DS scene loaded for a benchmark on a 640 × 480 null device, with its own texture cache:
// images absent from the texture folder stand in as white texels.
//
//   bench::NullDeviceScene loaded(path, path.parent_path().string() + "/");
//   if (!loaded.ok) ...;
//   loaded.scene.setTime(t);

#include <string>

#include "platform/gfx/null_device.h"
#include "resources/resource_cache.h"
#include "scene/scene.h"

namespace bench {

// The benchmarks' 640 × 480 mode.
gfx::DisplayMode benchMode();

struct NullDeviceScene {
    NullDeviceScene(const std::string& path, const std::string& textureFolder);

    gfx::NullDevice device;
    ResourceCache textures;  // before the scene, which uses its textures until it goes
    Scene scene;
    bool ok = false;
};

}  // namespace bench
