/*
 * Sets up a null device and a texture cache, then loads a scene through them. The cache gets its
 * device and prefix before the load, which is handed that cache.
 */
#include "support/null_scene.h"

#include <filesystem>

namespace bench {

gfx::DisplayMode benchMode() {
    gfx::DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    return mode;
}

NullDeviceScene::NullDeviceScene(const std::string& path, const std::string& textureFolder)
    : device(benchMode()) {
    textures.setDevice(&device);
    textures.setPrefix(textureFolder);
    const std::filesystem::path file = path;
    scene.content.ignoreMissingTextures = true;
    scene.setFolder(file.parent_path().string() + "/");
    ok = scene.load(file.filename().string(), textures);
}

}  // namespace bench
