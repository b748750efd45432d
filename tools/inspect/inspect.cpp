/*
 * Turns a command line into InspectOptions, loads one scene and streams it out as a single JSON
 * object. inspectScene splits the path, loads the scene, then either hands over to describeGltf or
 * runs the 3DS describe functions below one after another. They share one JsonWriter, and each has
 * to close whatever it opens, since the next one continues at the same nesting level. The frames
 * come last because evaluating them changes the nodes and cameras that the earlier sections show
 * as loaded.
 */
#include "inspect.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inspect_gltf.h"
#include "json_writer.h"
#include "platform/gfx/backend.h"
#include "resources/resource_cache.h"
#include "scene/scene.h"

namespace {

// These strings are part of the output format listed in usageText, so a new kind needs an entry in
// both places. With no default case, compilers that check switches can point out an enumerator
// left out here; "unknown" is reached only by a value outside those listed.
const char* kindName(NodeKind kind) {
    switch (kind) {
        case NodeKind::kindMesh:
            return "mesh";
        case NodeKind::kindCamera:
            return "camera";
        case NodeKind::kindLight:
            return "light";
        case NodeKind::kindSpotTarget:
            return "spotTarget";
        case NodeKind::kindCameraTarget:
            return "cameraTarget";
        case NodeKind::kindDummy:
            return "dummy";
        case NodeKind::kindInstance:
            return "instance";
    }
    return "unknown";
}

// Appends the numbers of a comma-separated list to frames: "0,30,60" adds three. An empty text
// fails through the last line, and "5,,6" fails because no number starts at the second comma. One
// comma at the very end is accepted, since the loop then stands at the terminator. On failure the
// numbers read so far stay in frames, so the caller must not go on to use them.
bool parseFrames(const char* text, std::vector<float>& frames) {
    const char* at = text;
    while (*at) {
        char* end = nullptr;
        // strtof leaves end at the first character it did not use, which tells both whether a
        // number was found and what follows it. It skips leading blanks, so "0, 30" works when
        // quoted as one argument. A number too large for a float, such as 1e99, comes back
        // infinite and is refused by the isfinite test.
        const float frame = std::strtof(at, &end);
        // A frame that is no finite number would evaluate to nothing worth printing.
        if (end == at || (*end != ',' && *end != '\0') || !std::isfinite(frame)) {
            return false;
        }
        frames.push_back(frame);
        // Steps over a comma but not over the terminator, which has to stay in place to end the
        // loop.
        at = *end == ',' ? end + 1 : end;
    }
    return !frames.empty();
}

// This helper and those after it take the writer as key() returns it, so that a key and its value
// can be written in one expression.
JsonWriter& vector3(JsonWriter& json, const Vector3& v) {
    return json.numbers({v.x, v.y, v.z});
}

// The order red, green, blue, alpha is the one usageText promises.
JsonWriter& color(JsonWriter& json, const Color4& c) {
    return json.numbers({c.red, c.green, c.blue, c.alpha});
}

// The device's colour type names its fields differently; this overload gives it the same
// four-number form.
JsonWriter& color(JsonWriter& json, const gfx::ColorValue& c) {
    return json.numbers({c.r, c.g, c.b, c.a});
}

// A missing resource is written as null instead of being left out, so each object keeps the same
// set of keys.
JsonWriter& nameOrNull(JsonWriter& json, const Resource* resource) {
    return resource ? json.value(resource->name) : json.null();
}

JsonWriter& nodeNameOrNull(JsonWriter& json, const SceneNode* node) {
    return node ? json.value(node->name) : json.null();
}

// Writes the materials as the file import left them; what the renderer makes of them is under
// "renderMaterials".
void describeMaterials(JsonWriter& json, const SceneContent& content) {
    json.key("materials").beginArray();
    for (const auto& m : content.materials) {
        json.beginObject();
        json.key("name").value(m->name);
        // Integers go out through the writer's double overload, which is exact up to 2^53.
        json.key("mapFlags").value(static_cast<double>(m->mapFlags));
        color(json.key("ambient"), m->ambient);
        color(json.key("diffuse"), m->diffuse);
        color(json.key("specular"), m->specular);
        json.key("shininess").value(m->shininess);
        json.key("shininessStrength").value(m->shininessStrength);
        json.key("transparency").value(m->transparency);
        json.key("additive").value(m->additive);
        json.key("twoSided").value(m->twoSided);
        json.key("textureMap").value(m->textureMap);
        json.key("opacityMap").value(m->opacityMap);
        json.key("reflectionMap").value(m->reflectionMap);
        json.endObject();
    }
    json.endArray();
}

// Takes the whole Scene because the render materials belong to it and not to its SceneContent.
// Blend, depth and colour settings are written as their plain numbers, without names, so a reader
// has to know the values of the engine's types.
void describeRenderMaterials(JsonWriter& json, const Scene& scene) {
    json.key("renderMaterials").beginArray();
    for (const auto& r : scene.renderMaterials) {
        json.beginObject();
        json.key("srcBlend").value(static_cast<double>(r->srcBlend));
        json.key("destBlend").value(static_cast<double>(r->destBlend));
        json.key("alphaBlend").value(static_cast<double>(r->alphaBlend));
        json.key("depthWrite").value(static_cast<double>(r->depthWrite));
        json.key("colorOp").value(static_cast<double>(r->colorOp));
        json.key("twoSided").value(r->twoSided);
        json.key("deviceMaterial").beginObject();
        color(json.key("diffuse"), r->deviceMaterial.diffuse);
        color(json.key("ambient"), r->deviceMaterial.ambient);
        color(json.key("specular"), r->deviceMaterial.specular);
        color(json.key("emissive"), r->deviceMaterial.emissive);
        json.key("power").value(r->deviceMaterial.power);
        json.endObject();
        // Both textures may be null here, unlike the mesh of a batch below, which is read without
        // a test and so must be set.
        nameOrNull(json.key("texture"), r->texture);
        nameOrNull(json.key("reflectionTexture"), r->reflectionTexture);
        json.key("batches").beginArray();
        // A batch is a range within one mesh, so it is written as the mesh's name with offsets and
        // counts.
        for (const DrawBatch& batch : r->batches) {
            json.beginObject();
            json.key("mesh").value(batch.mesh->name);
            json.key("baseVertex").value(static_cast<double>(batch.baseVertex));
            json.key("firstFace").value(static_cast<double>(batch.firstFace));
            json.key("faceCount").value(static_cast<double>(batch.faceCount));
            json.key("vertexCount").value(static_cast<double>(batch.vertexCount));
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

// Vertices and faces are given as counts only, which keeps the output small for large meshes.
void describeMeshes(JsonWriter& json, const SceneContent& content) {
    json.key("meshes").beginArray();
    for (const auto& mesh : content.meshes) {
        json.beginObject();
        json.key("name").value(mesh->name);
        json.key("vertexCount").value(static_cast<double>(mesh->vertices.size()));
        json.key("faceCount").value(static_cast<double>(mesh->faces.size()));
        json.key("groups").beginArray();
        // A group's face count comes from its own list, separate from the mesh's total above.
        for (const auto& group : mesh->groups) {
            json.beginObject();
            json.key("materialIndex").value(static_cast<double>(group->materialIndex));
            json.key("faceCount").value(static_cast<double>(group->faces.size()));
            json.endObject();
        }
        json.endArray();
        vector3(json.key("pivot"), mesh->pivot);
        json.endObject();
    }
    json.endArray();
}

// Each light gets the same keys whether or not "spot" is true. The positions are those held after
// loading, since no time has been set yet.
void describeLights(JsonWriter& json, const SceneContent& content) {
    json.key("lights").beginArray();
    for (const auto& light : content.lights) {
        json.beginObject();
        json.key("name").value(light->name);
        vector3(json.key("position"), light->position);
        color(json.key("color"), light->color);
        json.key("innerRange").value(light->innerRange);
        json.key("outerRange").value(light->outerRange);
        json.key("attenuation").value(light->attenuation);
        json.key("range").value(light->range);
        json.key("multiplier").value(light->multiplier);
        json.key("falloff").value(light->falloff);
        json.key("hotspot").value(light->hotspot);
        json.key("spot").value(light->spot);
        vector3(json.key("spotPosition"), light->spotPosition);
        // The target node is optional; without one the key holds null.
        nodeNameOrNull(json.key("spotTargetNode"), light->spotTargetNode);
        json.endObject();
    }
    json.endArray();
}

// Writes the cameras as loaded. fov, roll and target appear again for each time in describeFrames,
// where they may differ from the values here.
void describeCameras(JsonWriter& json, const SceneContent& content) {
    json.key("cameras").beginArray();
    for (const auto& camera : content.cameras) {
        json.beginObject();
        json.key("name").value(camera->name);
        vector3(json.key("position"), camera->position);
        vector3(json.key("target"), camera->target);
        nodeNameOrNull(json.key("targetNode"), camera->targetNode);
        json.key("fov").value(camera->fov);
        json.key("bank").value(camera->bank);
        json.key("lens").value(camera->lens);
        json.key("roll").value(camera->roll);
        json.endObject();
    }
    json.endArray();
}

// The tree, nested, written without recursion (hierarchies can be tens of thousands deep).
void describeNodes(JsonWriter& json, const SceneContent& content) {
    json.key("nodes").beginArray();
    // One entry for each node whose object and "children" array are still open in the output; next
    // is the index of the child to write next. The stack therefore always matches the nesting of
    // the JSON.
    struct Open {
        const SceneNode* node;
        size_t next;
    };
    std::vector<Open> open;
    // Writes a node up to the start of its "children" array and leaves both open. The closing
    // calls are in the loop below, so each begin is paired with exactly one pop.
    auto begin = [&](const SceneNode* node) {
        json.beginObject();
        json.key("name").value(node->name);
        json.key("kind").value(kindName(node->kind));
        json.key("nodeId").value(static_cast<double>(node->nodeId));
        json.key("parentId").value(static_cast<double>(node->parentId));
        if (node->kind == NodeKind::kindInstance) {
            // The cast is valid only because the kind was tested first; a MeshInstance must also
            // have its mesh set by now.
            json.key("mesh").value(static_cast<const MeshInstance*>(node)->mesh->name);
        }
        json.key("children").beginArray();
        open.push_back({node, 0});
    };
    // For a root A with children B and C: begin(A) pushes A, next 0 begins B, B has no children
    // and is closed, A's next is now 1 and begins C, C is closed, then next 2 equals the child
    // count and A is closed. The stack is empty again before the following root.
    for (const SceneNode* root : content.nodes) {
        begin(root);
        while (!open.empty()) {
            Open& top = open.back();
            if (top.next < top.node->children.size()) {
                // next is advanced before begin runs, because begin pushes to open and may move
                // its elements, leaving top dangling. For the same reason top must not be used
                // after this call; the next pass fetches it anew.
                begin(top.node->children[top.next++]);
                continue;
            }
            // Closes in the reverse of the order begin opened: first the array of children, then
            // the node's object.
            json.endArray();
            json.endObject();
            open.pop_back();
        }
    }
    json.endArray();
}

// Every node of the tree, parents first.
std::vector<const SceneNode*> treeOrder(const SceneContent& content) {
    std::vector<const SceneNode*> order;
    // The roots go in backwards, so the first root lies at the back and is taken first.
    std::vector<const SceneNode*> pending(content.nodes.rbegin(), content.nodes.rend());
    while (!pending.empty()) {
        const SceneNode* node = pending.back();
        pending.pop_back();
        order.push_back(node);
        // Children are pushed backwards too, which puts the first child next in line and a whole
        // subtree ahead of the following sibling. With roots A and D, and B and C below A, pending
        // goes from D A to D C B, and the order is A B C D. This is the order in which
        // describeNodes writes them.
        pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
    }
    return order;
}

// Evaluates the scene at each requested time and writes the result before moving to the next.
// Without any times, "frames" is still written, as an empty array. The scene is left at the last
// time and at 1 fps.
void describeFrames(JsonWriter& json, Scene& scene, const std::vector<float>& frames) {
    json.key("frames").beginArray();
    // Made once for all times, so each frame lists the same nodes in the same order and entries
    // can be compared by position.
    const std::vector<const SceneNode*> order = treeOrder(scene.content);
    // Seconds times frames per second gives the frame, so at 1 fps a time of 30 is frame 30.
    scene.setFps(1.0f);  // setTime then takes frames
    for (float frame : frames) {
        // Must come before the reads below: transforms, positions and camera values are kept in
        // the scene itself and overwritten by each call.
        scene.setTime(frame);
        json.beginObject();
        json.key("frame").value(frame);
        json.key("nodes").beginArray();
        for (const SceneNode* node : order) {
            json.beginObject();
            json.key("name").value(node->name);
            // Reads 16 floats in a row from the first element, which gives the matrix row by row
            // and relies on its rows lying next to each other in memory.
            json.key("transform").numbers(&node->transform.m[0][0], 16);
            vector3(json.key("position"), node->position);
            json.endObject();
        }
        json.endArray();
        json.key("cameras").beginArray();
        for (const auto& camera : scene.content.cameras) {
            json.beginObject();
            json.key("name").value(camera->name);
            json.key("fov").value(camera->fov);
            json.key("roll").value(camera->roll);
            // A target node wins over the camera's own point because it has been evaluated for
            // this time.
            vector3(json.key("target"),
                    camera->targetNode ? camera->targetNode->position : camera->target);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

// 0, or 1 when the text could not be written (said on standard error).
int finishDescription(JsonWriter& json) {
    // None of the describe functions tests whether its output was written, so this is the one
    // place where a failure is noticed. It has to be called once the outermost object is closed.
    if (!json.finish()) {
        std::fprintf(stderr, "nuppeliko-inspect: cannot write the description: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

// The reference for the output format as well as the help text: a key added, renamed or dropped in
// the describe functions, here or for glTF, has to be changed here too.
std::string usageText() {
    // The raw string is kept exactly as typed, so quotes and line ends need no escapes, but a
    // closing parenthesis directly followed by a double quote would end it.
    return R"(Usage: nuppeliko-inspect [--frames T1,T2,...] [--ignore-missing-textures] FILE

Loads a 3DS scene (FILE.3ds) or a glTF 2.0 one (FILE.gltf or FILE.glb, any letter case) with
the engine's own import (textures are looked up beside the file; no graphics context is
created) and prints it as JSON on standard output.

Options:
  --frames T1,T2,...         evaluate the scene at these times: 3DS frames (wrapped at the end
                             frame), or for glTF seconds (looped at the longest animation)
  --ignore-missing-textures  use a 1 x 1 white texture for each image that is absent and list
                             it under "missingTextures" instead of failing
  --help                     show this text

Exit status: 0 success, 1 the scene could not be loaded (the loader's message is printed on
standard error), 2 bad usage.

Output for a 3DS file, one object (vectors are [x, y, z] in the engine's y-up axes, colours
[r, g, b, a], matrices 16 numbers row by row, used with row vectors):
  "file"             the path given
  "segment"          {"startFrame", "endFrame"}
  "materials"        [{"name", "mapFlags", "ambient", "diffuse", "specular", "shininess",
                       "shininessStrength", "transparency", "additive", "twoSided",
                       "textureMap", "opacityMap", "reflectionMap"}]
  "renderMaterials"  [{"srcBlend", "destBlend", "alphaBlend", "depthWrite", "colorOp",
                       "twoSided", "deviceMaterial": {"diffuse", "ambient", "specular",
                       "emissive", "power"}, "texture", "reflectionTexture" (texture names or
                       null), "batches": [{"mesh", "baseVertex", "firstFace", "faceCount",
                       "vertexCount"}]}]
  "meshes"           [{"name", "vertexCount", "faceCount", "groups": [{"materialIndex",
                       "faceCount"}], "pivot"}]
  "lights"           [{"name", "position", "color", "innerRange", "outerRange",
                       "attenuation", "range", "multiplier", "falloff", "hotspot", "spot",
                       "spotPosition", "spotTargetNode"}]
  "cameras"          [{"name", "position", "target", "targetNode", "fov", "bank", "lens",
                       "roll"}]
  "nodes"            the roots of the keyframer hierarchy, every node below its parent:
                       [{"name", "kind" (mesh, camera, light, spotTarget, cameraTarget,
                       dummy, instance), "nodeId", "parentId", "mesh" (the mesh an instance
                       draws once more), "children": [...]}]
  "missingTextures"  the images replaced by white (with --ignore-missing-textures)
  "frames"           [{"frame", "nodes": [{"name", "transform", "position"}] (every node of the
                       hierarchy, parents first), "cameras": [{"name", "fov", "roll",
                       "target"}] (target: the target node's position, else the file's point)}]

Output for a glTF file, one object in the engine's left-handed axes (glTF's with z negated:
a camera or light looks along its node's +z), metres, linear colours, angles in radians:
  "file"             the path given
  "format"           "glTF"
  "duration"         seconds: the longest animation's (all loop together at it)
  "images"           [{"name", "path" (empty when embedded), "mimeType", "embedded"}]
  "materials"        [{"name", "baseColorFactor", "emissiveFactor", "metallic",
                       "roughness", "alphaMode" (OPAQUE, MASK, BLEND), "alphaCutoff",
                       "doubleSided", "baseColorTexture", "emissiveTexture" (the image's
                       name, else its path, else "image N"; or null)}]
  "meshes"           [{"name", "primitives": [{"vertexCount", "triangleCount" (strips and
                       fans unrolled; primitives of points or lines are left out, warned),
                       "material" (its name, or null: glTF's default material),
                       "materialIndex" (-1: the default), "hasNormals" (false: flat normals
                       were made), "skinned", "morphTargets"}]}]
  "skins"            [{"name", "joints": [node names]}]
  "cameras"          [{"name", "type" (perspective, orthographic), "yfov", "aspectRatio"
                       (0: the viewport's), "xmag", "ymag", "znear", "zfar" (0: infinite)}]
  "lights"           [{"name", "type" (directional, point, spot), "color", "intensity"
                       (candela, or lux when directional), "range" (0: unlimited),
                       "innerConeAngle", "outerConeAngle"}]
  "nodes"            the default scene's roots, every node below its parent:
                       [{"name", "index" (in the file), "kind" (mesh, camera, light, joint,
                       empty: the first that applies), "mesh", "skin", "camera", "light"
                       (names, each only when the node has one), "children": [...]}]
  "animations"       [{"name", "duration", "channels": [{"node", "nodeIndex", "path"
                       (translation, rotation, scale, weights), "interpolation" (LINEAR,
                       STEP, CUBICSPLINE), "keys"}]}]
  "warnings"         what the file holds that is not drawn, one line each (also printed on
                       standard error)
  "missingTextures"  the images replaced by white (with --ignore-missing-textures)
  "frames"           [{"time" (seconds), "nodes": [{"name", "index", "transform" (world),
                       "position", "weights" (morphed nodes only)}] (every node of the scene,
                       parents first), "cameras": [{"node", "camera", "position",
                       "direction", "up"}], "lights": [{"node", "light", "position",
                       "direction"}]}]
)";
}

// Goes through the arguments from left to right and stops at the first that settles the result. So
// --help needs no file and hides mistakes after it, while a mistake before it is reported instead.
// error is set only with ParseResult::bad, and options may then be partly filled.
ParseResult parseArguments(int argc, const char* const* argv, InspectOptions& options,
                           std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            return ParseResult::help;
        }
        if (argument == "--ignore-missing-textures") {
            options.ignoreMissingTextures = true;
        } else if (argument == "--frames") {
            // The bounds test comes first, so argv[i + 1] is read only if it exists. The next
            // argument is always taken as the list, even if it looks like an option: "--frames
            // --help" is bad usage. A second --frames adds its times to those of the first.
            if (i + 1 >= argc || !parseFrames(argv[i + 1], options.frames)) {
                error = "--frames needs a list of numbers such as 0,30,60";
                return ParseResult::bad;
            }
            // Skips the list, which would otherwise be taken for the file on the next pass.
            ++i;
        } else if (argument.rfind("--", 0) == 0) {
            // rfind with position 0 can match only at the start, so it is a prefix test. An
            // argument with a single dash, other than -h, does not match and counts as a file
            // name.
            error = "unknown option " + argument;
            return ParseResult::bad;
        } else if (options.file.empty()) {
            options.file = argument;
        } else {
            error = "only one file can be inspected";
            return ParseResult::bad;
        }
    }
    // Can be tested only after the whole command line, as the file may stand before or after the
    // options.
    if (options.file.empty()) {
        error = "no file given";
        return ParseResult::bad;
    }
    return ParseResult::ok;
}

int inspectScene(const InspectOptions& options, ResourceCache& textures, std::FILE* out) {
    // The folder exactly as written, so that messages name the file as the user gave it.
    const size_t slash = options.file.rfind('/');
    // The slash stays with the folder, so folder and fileName joined give the path again:
    // "models/a/b.3ds" splits into "models/a/" and "b.3ds". A path without a slash gives an empty
    // folder and the whole text as the name.
    const std::string folder = slash == std::string::npos ? "" : options.file.substr(0, slash + 1);
    const std::string fileName = options.file.substr(folder.size());
    // Set before loading, because the load below is handed this cache to get its textures from.
    textures.setPrefix(folder);
    Scene scene;
    // Both formats' contents get the setting before the load, since scene.format is not consulted
    // until the load has succeeded.
    scene.content.ignoreMissingTextures = options.ignoreMissingTextures;
    scene.gltf.content.ignoreMissingTextures = options.ignoreMissingTextures;
    scene.setFolder(folder);
    if (!scene.load(fileName, textures)) {
        return 1;
    }
    JsonWriter json(out);
    json.beginObject();
    json.key("file").value(options.file);
    // Only "file" is shared by the two formats. describeGltf writes its keys into the object
    // opened above, so closing that object remains the task of this function.
    if (scene.format == SceneFormat::Gltf) {
        describeGltf(json, scene, options);
        json.endObject();
        return finishDescription(json);
    }
    json.key("segment").beginObject();
    json.key("startFrame").value(scene.content.startFrame);
    json.key("endFrame").value(scene.content.endFrame);
    json.endObject();
    describeMaterials(json, scene.content);
    describeRenderMaterials(json, scene);
    describeMeshes(json, scene.content);
    describeLights(json, scene.content);
    describeCameras(json, scene.content);
    describeNodes(json, scene.content);
    // The key is present only with the option, so an empty array means that no image was absent,
    // and no key means that the question was not asked.
    if (options.ignoreMissingTextures) {
        json.key("missingTextures").beginArray();
        for (const std::string& name : scene.content.missingTextures) {
            json.value(name);
        }
        json.endArray();
    }
    // Has to stay the last section: setTime changes the nodes and cameras that the sections above
    // describe as loaded.
    describeFrames(json, scene, options.frames);
    json.endObject();
    return finishDescription(json);
}
