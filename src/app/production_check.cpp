#include "app/production_check.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "app/startup.h"
#include "io3ds/scene_math.h"
#include "platform/gfx/null_device.h"
#include "platform/os/files.h"
#include "resources/resource_cache.h"
#include "scene/scene.h"
#include "script/production_description.h"
#include "script/script.h"

namespace {

// The near plane of every scene layer's projection, in scene units.
constexpr float kNearPlane = 1.0f;

const ScriptLine* lineNumbered(const Script& script, int number) {
    for (const ScriptLine& line : script.lines) {
        if (line.number + 1 == number) {
            return &line;
        }
    }
    return nullptr;
}

__attribute__((format(printf, 3, 4))) void warnAt(Script& script, int number, const char* format,
                                                  ...) {
    const ScriptLine* line = lineNumbered(script, number);
    if (!line) {
        return;
    }
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    script.warn(*line, "%s", text);
}

std::string withoutDoubleSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    for (std::size_t at; (at = path.find("//")) != std::string::npos;) {
        path.erase(at, 1);
    }
    return path;
}

// The name as written finds its file only because letter case is ignored here.
void checkLetterCase(Script& script, int line, const std::string& name) {
    if (name.empty()) {
        return;
    }
    const std::string written = withoutDoubleSlashes(kDataFolder + name);
    const std::string onDisk = withoutDoubleSlashes(os::resolvePath(kDataFolder + name));
    if (onDisk.empty() || onDisk == written) {
        return;
    }
    const std::size_t folder = withoutDoubleSlashes(kDataFolder).size();
    warnAt(script, line,
           "`%s`: the file on disk is `%s`; it is found here, where letter case does not matter, "
           "but write it as on disk",
           name.c_str(), onDisk.substr(std::min(folder, onDisk.size())).c_str());
}

// Nearest distance from the camera to a vertex of a mesh, at the layer's first frame.
float nearestMeshDistance(const Scene& scene, const Vector3& eye, std::string& meshName) {
    float nearest = INFINITY;
    for (const auto& mesh : scene.content.meshes) {
        for (const Vertex& vertex : mesh->vertices) {
            const Vector3 p = transformPoint(vertex.position, mesh->transform);
            const float d =
                std::sqrt((p.x - eye.x) * (p.x - eye.x) + (p.y - eye.y) * (p.y - eye.y) +
                          (p.z - eye.z) * (p.z - eye.z));
            if (d < nearest) {
                nearest = d;
                meshName = mesh->name;
            }
        }
    }
    return nearest;
}

void checkScene(Script& script, const LayerDescription& layer, ResourceCache& cache) {
    Scene scene;
    scene.setFolder(kDataFolder);
    if (!scene.load(layer.name, cache)) {
        return;
    }
    const std::string& name = layer.name;
    if (scene.content.materials.empty()) {
        warnAt(script, layer.line, "`%s` has no materials: none of its meshes will be drawn",
               name.c_str());
    }
    if (scene.content.lights.empty()) {
        warnAt(script, layer.line, "`%s` has no lights: the scene will be black", name.c_str());
    }
    if (!scene.findCamera(layer.camera)) {
        return;
    }
    scene.setFps(layer.fps);
    scene.setTime(0.0f);
    std::string meshName;
    const float distance = nearestMeshDistance(scene, scene.activeCamera->position, meshName);
    if (distance < kNearPlane) {
        warnAt(script, layer.line,
               "at the layer's first frame the camera `%s` is %.3g units from `%s`, nearer than "
               "the near plane (1 unit): that part of it is cut away",
               layer.camera.c_str(), static_cast<double>(distance), meshName.c_str());
    }
}

}  // namespace

void checkProductionFiles(const ProductionDescription& production, Script& script,
                          int& currentLine) {
    gfx::DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    gfx::NullDevice device(mode);
    ResourceCache cache;
    cache.setDevice(&device);
    cache.setPrefix(kDataFolder);
    for (const LayerDescription& layer : production.layers) {
        currentLine = layer.line;
        checkLetterCase(script, layer.line, layer.name);
        if (!layer.alphaName.empty()) {
            checkLetterCase(script, layer.line, layer.alphaName);
        }
        if (layer.kind == LayerDescription::Kind::Scene) {
            checkScene(script, layer, cache);
        } else if (layer.alphaName.empty()) {
            cache.loadTexture(layer.name, false);
        } else {
            cache.loadTextureWithAlpha(layer.name, layer.alphaName, false);
        }
    }
    if (!production.musicName.empty()) {
        checkLetterCase(script, production.musicLine, production.musicName);
    }
    currentLine = 0;
    std::stable_sort(
        script.warnings.begin(), script.warnings.end(),
        [](const ScriptWarning& a, const ScriptWarning& b) { return a.line < b.line; });
}
