/*
 * Loads the files a production names and adds warnings to its script about what would look wrong
 * when played. The entry point at the end walks the layers in order, comparing each name with the
 * spelling on disk and then loading the scene or image through one shared cache on a null device.
 * Scenes get further checks for materials, lights and how close the camera stands to a mesh.
 * Findings go through `warnAt`, which ties them to a script line. Because they arrive in layer
 * order, the warnings are sorted by line at the end.
 */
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

// The lines are in file order, so their numbers ascend.
const ScriptLine* lineNumbered(const Script& script, int number) {
    // Stored numbers count from 0 and the wanted one from 1, hence the + 1: asking for 5 finds the
    // line stored as 4. A number that no line has, such as 0, gives null.
    const auto found = std::lower_bound(
        script.lines.begin(), script.lines.end(), number,
        [](const ScriptLine& line, int wanted) { return line.number + 1 < wanted; });
    return found != script.lines.end() && found->number + 1 == number ? &*found : nullptr;
}

// The attribute has the compiler check the arguments against the format, which is parameter 3,
// with the values starting at 4.
__attribute__((format(printf, 3, 4))) void warnAt(Script& script, int number, const char* format,
                                                  ...) {
    const ScriptLine* line = lineNumbered(script, number);
    // Without a line to attach it to, the warning is dropped silently.
    if (!line) {
        return;
    }
    va_list args;
    va_start(args, format);
    script.warnWith(*line, format, args);
    va_end(args);
}

std::string withoutDoubleSlashes(std::string path) {
    // Backslashes go first, so that mixed pairs such as `\/` also become `//` and are merged
    // below. Each search starts again from the front, so `a///b` shrinks to `a//b` and then `a/b`.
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
    // Both paths get the same slash clean-up, so a difference in separators alone raises no
    // warning.
    const std::string written = withoutDoubleSlashes(kDataFolder + name);
    const std::string onDisk = withoutDoubleSlashes(os::resolvePath(kDataFolder + name));
    if (onDisk.empty() || onDisk == written) {
        return;
    }
    const std::size_t folder = withoutDoubleSlashes(kDataFolder).size();
    // The message shows the path without the data folder. The `min` keeps `substr` from throwing
    // should the resolved path be shorter than that folder.
    warnAt(script, line,
           "`%s`: the file on disk is `%s`; it is found here, where letter case does not matter, "
           "but write it as on disk",
           name.c_str(), onDisk.substr(std::min(folder, onDisk.size())).c_str());
}

float dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The point of triangle abc nearest to p (Ericson, Real-Time Collision Detection, 5.1.5).
Vector3 nearestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    // The corners are tried first, then the edges, then the inside; d1 to d6 are the projections
    // of p, seen from each corner, on ab and ac.
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) {
        return a;
    }
    const Vector3 bp = p - b;
    const float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        return b;
    }
    // Edge ab: vc is zero or less when p lies on the outer side of it. With a = (0,0,0), b =
    // (2,0,0), c = (0,2,0) and p = (1,-1,0), d1 = 2, d3 = -2 and vc = -8, so the step is 2 / 4 and
    // the result (1,0,0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return a + (d1 / (d1 - d3)) * ab;
    }
    const Vector3 cp = p - c;
    const float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        return c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return a + (d2 / (d2 - d6)) * ac;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
    }
    // Here p projects inside the triangle. Dividing by the sum turns va, vb and vc into weights
    // that add up to 1; the weight of a is implied by starting from a.
    const float denominator = 1.0f / (va + vb + vc);
    return a + (vb * denominator) * ab + (vc * denominator) * ac;
}

// Nearest distance from the camera to a face of a mesh, at the layer's first frame. Work in
// proportion to the faces, once per scene layer.
float nearestMeshDistance(const Scene& scene, const Vector3& eye, std::string& meshName) {
    // Starting at infinity means a scene without usable faces passes the caller's near plane test,
    // and `meshName` is then left as it was.
    float nearest = INFINITY;
    for (const auto& mesh : scene.content.meshes) {
        const auto& vertices = mesh->vertices;
        for (const Face& face : mesh->faces) {
            Vector3 corner[3];
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                // Once one index is out of range, `inside` stays false and no further vertex is
                // read; the whole face is then skipped.
                inside = inside && face.index[k] < vertices.size();
                if (inside) {
                    corner[k] = transformPoint(vertices[face.index[k]].position, mesh->transform);
                }
            }
            if (!inside) {
                continue;
            }
            const Vector3 d = nearestOnTriangle(eye, corner[0], corner[1], corner[2]) - eye;
            const float distance = std::sqrt(dot(d, d));
            if (distance < nearest) {
                nearest = distance;
                meshName = mesh->name;
            }
        }
    }
    return nearest;
}

void checkScene(Script& script, const LayerDescription& layer, ResourceCache& cache) {
    Scene scene;
    scene.setFolder(kDataFolder);
    // A scene that fails to load gets no further checks, and the caller goes on with the next
    // layer.
    if (!scene.load(layer.name, cache)) {
        return;
    }
    const std::string& name = layer.name;
    if (scene.format == SceneFormat::Gltf) {
        // glTF has a default material and its own near plane: what is left to say is the light.
        if (scene.gltf.content.lights.empty() && !layer.ambient) {
            warnAt(script, layer.line, "`%s` has no lights: the scene will be black", name.c_str());
        }
        return;
    }
    if (scene.content.materials.empty()) {
        warnAt(script, layer.line, "`%s` has no materials: none of its meshes will be drawn",
               name.c_str());
    }
    if (scene.content.lights.empty()) {
        warnAt(script, layer.line, "`%s` has no lights: the scene will be black", name.c_str());
    }
    // The distance needs a camera to measure from, so this test must pass before `activeCamera` is
    // read below.
    if (!scene.findCamera(layer.camera)) {
        return;
    }
    scene.setFps(layer.fps);
    scene.setTime(0.0f);
    std::string meshName;
    const float distance = nearestMeshDistance(scene, scene.activeCamera->position, meshName);
    // A distance of exactly 1 raises no warning. The text spells out "1 unit", so it has to change
    // together with `kNearPlane`.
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
    // Declared before the cache, which holds its address, so the device is destroyed after it.
    gfx::NullDevice device(mode);
    ResourceCache cache;
    cache.setDevice(&device);
    cache.setPrefix(kDataFolder);
    for (const LayerDescription& layer : production.layers) {
        // Set before any of the layer's files are touched, so that the caller's variable names the
        // right script line during the loads; it goes back to 0 after the loop.
        currentLine = layer.line;
        checkLetterCase(script, layer.line, layer.name);
        if (!layer.alphaName.empty()) {
            checkLetterCase(script, layer.line, layer.alphaName);
        }
        if (layer.kind == LayerDescription::Kind::Scene) {
            checkScene(script, layer, cache);
        } else if (layer.alphaName.empty()) {
            // The result is not used: a failed load does not stop the walk through the remaining
            // layers.
            cache.loadTexture(layer.name, false);
        } else {
            cache.loadTextureWithAlpha(layer.name, layer.alphaName, false);
        }
    }
    if (!production.musicName.empty()) {
        // For music just the spelling of the name is compared; the file is not loaded here.
        checkLetterCase(script, production.musicLine, production.musicName);
    }
    currentLine = 0;
    std::stable_sort(
        script.warnings.begin(), script.warnings.end(),
        [](const ScriptWarning& a, const ScriptWarning& b) { return a.line < b.line; });
}
