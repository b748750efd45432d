/*
 * Writes the glTF part of the description as keys of an object that the caller has opened and
 * closes afterwards. describeGltf first writes what the file holds, from GltfContent, and then
 * lets describeFrames move the scene through the requested times. The content links its parts by
 * index, a negative one meaning none, and the functions here turn these into names for the reader.
 * Indices that are not negative are used without a range test, so they must already fit their
 * lists when the scene arrives here.
 */
#include "inspect_gltf.h"

#include <string>
#include <vector>

#include "json_writer.h"
#include "scene/scene.h"

namespace {

// Makes a signed index usable as a subscript. Callers rule out negative values first where "none"
// is possible, since -1 would turn into the largest size_t.
size_t at(std::int32_t index) {
    return static_cast<size_t>(index);
}

// The writer takes numbers as doubles, which hold counts exactly up to 2^53.
JsonWriter& count(JsonWriter& json, size_t n) {
    return json.value(static_cast<double>(n));
}

// A point, with -0 written as 0 (negating z to turn the axes makes many).
JsonWriter& row(JsonWriter& json, const gfx::Matrix& m, int i) {
    // In the default rounding mode -0 + 0 is +0 and other values are unchanged. Compiler options
    // that ignore the sign of zero may drop the addition.
    return json.numbers({m.m[i][0] + 0.0f, m.m[i][1] + 0.0f, m.m[i][2] + 0.0f});
}

// A direction: the row made one long (rows of zero length stay zero), -0 written as 0.
JsonWriter& unitRow(JsonWriter& json, const gfx::Matrix& m, int i) {
    // Normalizing takes the node's scale out: a row of 0, 0, 2 is written as 0, 0, 1.
    const gfx::Vector3 v = gfx::normalize({m.m[i][0], m.m[i][1], m.m[i][2]});
    return json.numbers({v.x + 0.0f, v.y + 0.0f, v.z + 0.0f});
}

// The spelling is that of the glTF format itself, in capitals, so the output can be compared with
// the file's JSON. The same goes for the light types, paths and interpolations below.
const char* alphaModeName(GltfAlphaMode mode) {
    switch (mode) {
        case GltfAlphaMode::Opaque:
            return "OPAQUE";
        case GltfAlphaMode::Mask:
            return "MASK";
        case GltfAlphaMode::Blend:
            return "BLEND";
    }
    return "unknown";
}

const char* lightTypeName(GltfLightType type) {
    switch (type) {
        case GltfLightType::Directional:
            return "directional";
        case GltfLightType::Point:
            return "point";
        case GltfLightType::Spot:
            return "spot";
    }
    return "unknown";
}

const char* pathName(GltfPath path) {
    switch (path) {
        case GltfPath::Translation:
            return "translation";
        case GltfPath::Rotation:
            return "rotation";
        case GltfPath::Scale:
            return "scale";
        case GltfPath::Weights:
            return "weights";
    }
    return "unknown";
}

const char* interpolationName(GltfInterpolation interpolation) {
    switch (interpolation) {
        case GltfInterpolation::Linear:
            return "LINEAR";
        case GltfInterpolation::Step:
            return "STEP";
        case GltfInterpolation::CubicSpline:
            return "CUBICSPLINE";
    }
    return "unknown";
}

// An image as people find it: its name, else its file, else its place in the file.
std::string imageLabel(const GltfContent& content, std::int32_t image) {
    // image must not be negative here; textureOrNull tests that before it calls.
    const GltfImage& i = content.images[at(image)];
    if (!i.name.empty()) {
        return i.name;
    }
    // The number counts from 0, as indices in the file do, so the third image without name and
    // path is "image 2".
    return i.path.empty() ? "image " + std::to_string(image) : i.path;
}

JsonWriter& textureOrNull(JsonWriter& json, const GltfContent& content,
                          const GltfTextureRef& texture) {
    return texture.image < 0 ? json.null() : json.value(imageLabel(content, texture.image));
}

// Per node: 1 when it is a joint of some skin.
std::vector<bool> jointFlags(const GltfContent& content) {
    // One pass over the skins, so that describeNodes can look up each node directly instead of
    // searching the joint lists every time. A node that is a joint of two skins is just set twice.
    std::vector<bool> joint(content.nodes.size(), false);
    for (const GltfSkin& skin : content.skins) {
        for (std::int32_t node : skin.joints) {
            joint[at(node)] = true;
        }
    }
    return joint;
}

// The first that applies: a node holding a mesh and a camera is a mesh node.
const char* kindOf(const GltfNode& node, bool joint) {
    // Being a joint is looked at last, so a joint that carries a mesh is called "mesh"; the skins'
    // own lists still name it.
    if (node.mesh >= 0) {
        return "mesh";
    }
    if (node.camera >= 0) {
        return "camera";
    }
    if (node.light >= 0) {
        return "light";
    }
    return joint ? "joint" : "empty";
}

void describeImages(JsonWriter& json, const GltfContent& content) {
    json.key("images").beginArray();
    for (const GltfImage& image : content.images) {
        json.beginObject();
        json.key("name").value(image.name);
        json.key("path").value(image.path);
        json.key("mimeType").value(image.mimeType);
        // Derived from the path, so the two keys cannot disagree: an image without a path counts
        // as embedded.
        json.key("embedded").value(image.path.empty());
        json.endObject();
    }
    json.endArray();
}

void describeMaterials(JsonWriter& json, const GltfContent& content) {
    json.key("materials").beginArray();
    for (const GltfMaterial& m : content.materials) {
        json.beginObject();
        json.key("name").value(m.name);
        // The counts must match the arrays: the base colour has alpha as its fourth number, the
        // emissive colour has only three.
        json.key("baseColorFactor").numbers(m.baseColorFactor.data(), 4);
        json.key("emissiveFactor").numbers(m.emissiveFactor.data(), 3);
        json.key("metallic").value(m.metallicFactor);
        json.key("roughness").value(m.roughnessFactor);
        json.key("alphaMode").value(alphaModeName(m.alphaMode));
        json.key("alphaCutoff").value(m.alphaCutoff);
        json.key("doubleSided").value(m.doubleSided);
        textureOrNull(json.key("baseColorTexture"), content, m.baseColorTexture);
        textureOrNull(json.key("emissiveTexture"), content, m.emissiveTexture);
        json.endObject();
    }
    json.endArray();
}

void describeMeshes(JsonWriter& json, const GltfContent& content) {
    json.key("meshes").beginArray();
    for (const GltfMesh& mesh : content.meshes) {
        json.beginObject();
        json.key("name").value(mesh.name);
        json.key("primitives").beginArray();
        for (const GltfPrimitive& p : mesh.primitives) {
            json.beginObject();
            count(json.key("vertexCount"), p.vertices.size());
            // The indices form a plain list of triangles, three for each, so 36 indices make 12
            // triangles.
            count(json.key("triangleCount"), p.indices.size() / 3);
            // null is for a primitive without a material; one whose material has no name gets an
            // empty string. "materialIndex" is written in both cases and also tells apart
            // materials that share a name.
            if (p.material < 0) {
                json.key("material").null();
            } else {
                json.key("material").value(content.materials[at(p.material)].name);
            }
            json.key("materialIndex").value(static_cast<double>(p.material));
            json.key("hasNormals").value(p.hasNormals);
            // Decided by the primitive's own joint data, not by whether a node uses the mesh with
            // a skin.
            json.key("skinned").value(!p.joints.empty());
            count(json.key("morphTargets"), p.targets.size());
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

void describeSkins(JsonWriter& json, const GltfContent& content) {
    json.key("skins").beginArray();
    for (const GltfSkin& skin : content.skins) {
        json.beginObject();
        json.key("name").value(skin.name);
        json.key("joints").beginArray();
        for (std::int32_t node : skin.joints) {
            // glTF names may be empty or repeated, so a joint's name need not point to a single
            // node.
            json.value(content.nodes[at(node)].name);
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

void describeCameras(JsonWriter& json, const GltfContent& content) {
    json.key("cameras").beginArray();
    for (const GltfCamera& c : content.cameras) {
        json.beginObject();
        json.key("name").value(c.name);
        // Both kinds of camera get the full set of keys, so "type" tells which of them matter:
        // yfov and aspectRatio for perspective, xmag and ymag for orthographic.
        json.key("type").value(c.orthographic ? "orthographic" : "perspective");
        json.key("yfov").value(c.yfov);
        json.key("aspectRatio").value(c.aspectRatio);
        json.key("xmag").value(c.xmag);
        json.key("ymag").value(c.ymag);
        json.key("znear").value(c.znear);
        json.key("zfar").value(c.zfar);
        json.endObject();
    }
    json.endArray();
}

void describeLights(JsonWriter& json, const GltfContent& content) {
    json.key("lights").beginArray();
    for (const GltfLight& l : content.lights) {
        json.beginObject();
        json.key("name").value(l.name);
        json.key("type").value(lightTypeName(l.type));
        json.key("color").numbers(l.color.data(), 3);
        json.key("intensity").value(l.intensity);
        json.key("range").value(l.range);
        json.key("innerConeAngle").value(l.innerConeAngle);
        json.key("outerConeAngle").value(l.outerConeAngle);
        json.endObject();
    }
    json.endArray();
}

// The scene's tree from its roots, nested, written without recursion (a chain of nodes may be
// deep).
void describeNodes(JsonWriter& json, const GltfContent& content) {
    const std::vector<bool> joint = jointFlags(content);
    json.key("nodes").beginArray();
    // A node whose object and "children" array are still open, with the position in its child list
    // to go on from.
    struct Open {
        std::int32_t node;
        size_t next;
    };
    std::vector<Open> open;
    // Opens a node's object and its "children" array and pushes it; the loop below closes both
    // when the children are done.
    auto begin = [&](std::int32_t index) {
        const GltfNode& node = content.nodes[at(index)];
        json.beginObject();
        json.key("name").value(node.name);
        json.key("index").value(static_cast<double>(index));
        json.key("kind").value(kindOf(node, joint[at(index)]));
        // A node without a mesh, skin, camera or light gets no key for it, unlike the textures of
        // a material, which are written as null.
        if (node.mesh >= 0) {
            json.key("mesh").value(content.meshes[at(node.mesh)].name);
        }
        if (node.skin >= 0) {
            json.key("skin").value(content.skins[at(node.skin)].name);
        }
        if (node.camera >= 0) {
            json.key("camera").value(content.cameras[at(node.camera)].name);
        }
        if (node.light >= 0) {
            json.key("light").value(content.lights[at(node.light)].name);
        }
        json.key("children").beginArray();
        open.push_back({index, 0});
    };
    for (std::int32_t root : content.roots) {
        begin(root);
        while (!open.empty()) {
            Open& top = open.back();
            // This reference points into content and stays valid while open grows, which top does
            // not.
            const std::vector<std::int32_t>& children = content.nodes[at(top.node)].children;
            if (top.next < children.size()) {
                // next has to be advanced before begin pushes, as the push may move the stack and
                // leave top dangling. For a node with two children, next goes 0, 1, 2, and at 2
                // the node is closed.
                begin(children[top.next++]);
                continue;
            }
            json.endArray();
            json.endObject();
            open.pop_back();
        }
    }
    json.endArray();
}

void describeAnimations(JsonWriter& json, const GltfContent& content) {
    json.key("animations").beginArray();
    for (const GltfAnimation& animation : content.animations) {
        json.beginObject();
        json.key("name").value(animation.name);
        json.key("duration").value(animation.duration);
        json.key("channels").beginArray();
        for (const GltfChannel& channel : animation.channels) {
            // A channel's sampler index counts within its own animation, not over the whole file.
            const GltfSampler& sampler = animation.samplers[at(channel.sampler)];
            json.beginObject();
            json.key("node").value(content.nodes[at(channel.node)].name);
            json.key("nodeIndex").value(static_cast<double>(channel.node));
            json.key("path").value(pathName(channel.path));
            json.key("interpolation").value(interpolationName(sampler.interpolation));
            // Counts the key times and not the values: a cubic spline stores three values for each
            // key but still counts it once.
            count(json.key("keys"), sampler.times.size());
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

void describeStrings(JsonWriter& json, const char* name, const std::vector<std::string>& list) {
    json.key(name).beginArray();
    for (const std::string& text : list) {
        json.value(text);
    }
    json.endArray();
}

// Every node of the scene at each time, as the Scene evaluated it: world matrices, and the
// cameras' and lights' places and directions read from them.
void describeFrames(JsonWriter& json, Scene& scene, const std::vector<float>& times) {
    // A reference and not a copy, so after each setTime the reads below see the newly evaluated
    // matrices and weights.
    const GltfScene& gltf = scene.gltf;
    const GltfContent& content = gltf.content;
    json.key("frames").beginArray();
    for (float time : times) {
        // The time goes in as given, in seconds; the 3DS counterpart sets the scene to 1 fps first
        // to pass frames.
        scene.setTime(time);
        json.beginObject();
        json.key("time").value(time);
        json.key("nodes").beginArray();
        for (std::int32_t index : gltf.order) {
            // Nodes that do not belong to the scene are left out here and in the two loops below,
            // which keeps the three lists consistent with each other.
            if (!gltf.inScene[at(index)]) {
                continue;
            }
            const gfx::Matrix& world = gltf.world[at(index)];
            json.beginObject();
            json.key("name").value(content.nodes[at(index)].name);
            json.key("index").value(static_cast<double>(index));
            json.key("transform").numbers(&world.m[0][0], 16);
            // With row vectors the translation stands in the last row, so row 3 is the node's
            // place in the world.
            row(json.key("position"), world, 3);
            if (gltf.weightCount[at(index)] > 0) {
                // All nodes' weights lie in one array: a first weight of 4 and a count of 2 means
                // elements 4 and 5. The test above keeps nodes without morph targets from getting
                // an empty key.
                json.key("weights").numbers(gltf.weights.data() + gltf.firstWeight[at(index)],
                                            static_cast<int>(gltf.weightCount[at(index)]));
            }
            json.endObject();
        }
        json.endArray();
        // A camera and a light look along their node's +z in the engine's axes (glTF's -z).
        json.key("cameras").beginArray();
        // Goes over the nodes and not over the file's cameras, because a place comes only from a
        // node: a camera used by two nodes is listed twice, and one used by none is left out.
        for (std::int32_t index : gltf.order) {
            const GltfNode& node = content.nodes[at(index)];
            if (node.camera < 0 || !gltf.inScene[at(index)]) {
                continue;
            }
            const gfx::Matrix& world = gltf.world[at(index)];
            json.beginObject();
            json.key("node").value(node.name);
            json.key("camera").value(content.cameras[at(node.camera)].name);
            row(json.key("position"), world, 3);
            // Rows 2 and 1 are where the node's z and y axes end up in the world. They carry the
            // node's scale, hence unitRow.
            unitRow(json.key("direction"), world, 2);
            unitRow(json.key("up"), world, 1);
            json.endObject();
        }
        json.endArray();
        json.key("lights").beginArray();
        // Same walk as for the cameras, but without an "up", as a light's cone is round about its
        // direction.
        for (std::int32_t index : gltf.order) {
            const GltfNode& node = content.nodes[at(index)];
            if (node.light < 0 || !gltf.inScene[at(index)]) {
                continue;
            }
            const gfx::Matrix& world = gltf.world[at(index)];
            json.beginObject();
            json.key("node").value(node.name);
            json.key("light").value(content.lights[at(node.light)].name);
            row(json.key("position"), world, 3);
            unitRow(json.key("direction"), world, 2);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

}  // namespace

// Needs the scene changeable only for setTime in describeFrames; the sections before that read the
// content alone.
void describeGltf(JsonWriter& json, Scene& scene, const InspectOptions& options) {
    const GltfContent& content = scene.gltf.content;
    json.key("format").value("glTF");
    json.key("duration").value(content.duration);
    describeImages(json, content);
    describeMaterials(json, content);
    describeMeshes(json, content);
    describeSkins(json, content);
    describeCameras(json, content);
    describeLights(json, content);
    describeNodes(json, content);
    describeAnimations(json, content);
    describeStrings(json, "warnings", content.warnings);
    if (options.ignoreMissingTextures) {
        describeStrings(json, "missingTextures", content.missingTextures);
    }
    // Kept last, as in the 3DS description, so that the times set here cannot affect what the
    // other sections show.
    describeFrames(json, scene, options.frames);
}
