#pragma once
// The glTF half of nuppeliko-inspect: a glTF scene described into the same JSON object as a 3DS
// one, with glTF's own members where the formats differ (usageText lists them).
//
//   JsonWriter json(stdout);
//   json.beginObject();
//   json.key("file").value(path);
//   describeGltf(json, scene, options);   // scene loaded from a .gltf / .glb
//   json.endObject();

#include "inspect.h"

class JsonWriter;
class Scene;

// Writes the members of a loaded glTF scene; with options.frames, evaluates the scene at each
// of those seconds through Scene::setTime.
void describeGltf(JsonWriter& json, Scene& scene, const InspectOptions& options);
