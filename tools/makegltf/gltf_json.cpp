/*
 * Writes a Document as glTF JSON text, in one pass over its lists through a single JsonText. The
 * generic helpers leave out members that are absent or at their glTF default, and one writer per
 * object type puts the members into an object that list has already opened. Objects keep their
 * order in the document, because glTF refers to them by position. Keys, values and begin and end
 * calls must come in the right nesting, so each writer closes what it opens. Failure is asked for
 * once, at the end.
 */
#include "gltf_json.h"

#include <cstddef>

#include "json_text.h"

namespace makegltf {

namespace {

// glTF spells these in upper case. Opaque is listed for completeness: writeMaterial leaves that
// mode out, as it is the default.
const char* alphaModeName(AlphaMode mode) {
    switch (mode) {
        case AlphaMode::Opaque:
            return "OPAQUE";
        case AlphaMode::Mask:
            return "MASK";
        case AlphaMode::Blend:
            return "BLEND";
    }
    return "";
}

// writeAnimation calls this for Step and CubicSpline, since Linear is the default and is left out.
const char* interpolationName(Interpolation interpolation) {
    switch (interpolation) {
        case Interpolation::Linear:
            return "LINEAR";
        case Interpolation::Step:
            return "STEP";
        case Interpolation::CubicSpline:
            return "CUBICSPLINE";
    }
    return "";
}

// Unlike the core names above, those of KHR_lights_punctual are in lower case.
const char* lightTypeName(LightType type) {
    switch (type) {
        case LightType::Directional:
            return "directional";
        case LightType::Point:
            return "point";
        case LightType::Spot:
            return "spot";
    }
    return "";
}

// Members written only when they are given.
void name(JsonText& json, const std::string& text) {
    if (!text.empty()) {
        json.key("name").string(text);
    }
}

// Leaves out negative indices, as -1 stands for absent. 0 is written, because it is the first
// object of a list.
void index(JsonText& json, const char* key, int value) {
    if (value >= 0) {
        json.key(key).number(value);
    }
}

// Takes optional arrays of fixed length, such as a translation of 3 or a matrix of 16 numbers; N
// is deduced from the argument. The copy into a vector gives JsonText::numbers the same kind of
// list as the other callers do.
template <typename Number, std::size_t N>
void numbers(JsonText& json, const char* key, const std::optional<std::array<Number, N>>& value) {
    if (value) {
        json.key(key).numbers(std::vector<Number>(value->begin(), value->end()));
    }
}

// A given value is written even when it is 0. This matters for metallicFactor: left out, it means
// 1 to a reader.
void number(JsonText& json, const char* key, const std::optional<float>& value) {
    if (value) {
        json.key(key).number(*value);
    }
}

// An empty list leaves out the key as well, since glTF does not allow empty arrays here. The
// braces round each item belong to this function, so `write` adds members and nothing else.
template <typename Item, typename WriteItem>
void list(JsonText& json, const char* key, const std::vector<Item>& items, WriteItem write) {
    if (items.empty()) {
        return;
    }
    json.key(key).beginArray();
    for (const Item& item : items) {
        json.beginObject();
        write(json, item);
        json.endObject();
    }
    json.endArray();
}

// Writes a complete object, braces included, so the caller must have written a key or be inside an
// array. The map is sorted by name, which puts NORMAL before POSITION whatever the order of
// insertion.
void attributes(JsonText& json, const std::map<std::string, int>& map) {
    json.beginObject();
    for (const auto& [attribute, accessor] : map) {
        json.key(attribute).number(accessor);
    }
    json.endObject();
}

void writeNode(JsonText& json, const Node& node) {
    name(json, node.name);
    if (!node.children.empty()) {
        json.key("children").numbers(node.children);
    }
    index(json, "mesh", node.mesh);
    index(json, "skin", node.skin);
    index(json, "camera", node.camera);
    // What is set gets written, so the caller has to choose between the matrix and the other
    // three: glTF does not allow both on one node.
    numbers(json, "translation", node.translation);
    numbers(json, "rotation", node.rotation);
    numbers(json, "scale", node.scale);
    numbers(json, "matrix", node.matrix);
    if (!node.weights.empty()) {
        json.key("weights").numbers(node.weights);
    }
    // The light index sits two objects deep, extensions and then KHR_lights_punctual, hence the
    // two endObject calls. It counts in the lights list that documentJson writes under the root's
    // extensions.
    if (node.light >= 0) {
        json.key("extensions").beginObject().key("KHR_lights_punctual").beginObject();
        json.key("light").number(node.light).endObject().endObject();
    }
}

void writeMesh(JsonText& json, const Mesh& mesh) {
    name(json, mesh.name);
    // `out` is the same JsonText as `json`, handed on by list, so the lambda needs no capture.
    list(json, "primitives", mesh.primitives, [](JsonText& out, const Primitive& primitive) {
        out.key("attributes");
        attributes(out, primitive.attributes);
        index(out, "indices", primitive.indices);
        index(out, "material", primitive.material);
        // Mode 4, triangles, is the glTF default.
        if (primitive.mode != 4) {
            out.key("mode").number(primitive.mode);
        }
        // The array is written by hand because attributes opens its own object for each target,
        // which list would do a second time.
        if (!primitive.targets.empty()) {
            out.key("targets").beginArray();
            for (const auto& target : primitive.targets) {
                attributes(out, target);
            }
            out.endArray();
        }
    });
    if (!mesh.weights.empty()) {
        json.key("weights").numbers(mesh.weights);
    }
}

// Without a texture the whole object is left out, not just its index. Texture coordinate set 0 is
// the default and is not written.
void textureRef(JsonText& json, const char* key, const TextureRef& ref) {
    if (ref.index < 0) {
        return;
    }
    json.key(key).beginObject().key("index").number(ref.index);
    if (ref.texCoord != 0) {
        json.key("texCoord").number(ref.texCoord);
    }
    json.endObject();
}

void writeMaterial(JsonText& json, const Material& material) {
    name(json, material.name);
    // This object is written even when nothing in it is set; an empty one is valid and means the
    // defaults. The emissive and alpha members belong to the material itself, so they follow after
    // it is closed.
    json.key("pbrMetallicRoughness").beginObject();
    numbers(json, "baseColorFactor", material.baseColorFactor);
    textureRef(json, "baseColorTexture", material.baseColorTexture);
    number(json, "metallicFactor", material.metallicFactor);
    number(json, "roughnessFactor", material.roughnessFactor);
    json.endObject();
    numbers(json, "emissiveFactor", material.emissiveFactor);
    if (material.alphaMode != AlphaMode::Opaque) {
        json.key("alphaMode").string(alphaModeName(material.alphaMode));
    }
    // Depends on the value alone and not on the alpha mode, so set it just for Mask.
    number(json, "alphaCutoff", material.alphaCutoff);
    if (material.doubleSided) {
        json.key("doubleSided").boolean(true);
    }
}

void writeAccessor(JsonText& json, const Accessor& accessor) {
    name(json, accessor.name);
    // An accessor without a view has this member left out, which glTF reads as all zeros, the base
    // that sparse values then replace.
    index(json, "bufferView", accessor.bufferView);
    if (accessor.byteOffset != 0) {
        // The cast to double is exact for whole numbers up to 2^53, far beyond a usual buffer
        // size.
        json.key("byteOffset").number(static_cast<double>(accessor.byteOffset));
    }
    // The enumerators have the numeric codes of glTF as their values, so the cast yields what the
    // file needs.
    json.key("componentType").number(static_cast<int>(accessor.componentType));
    if (accessor.normalized) {
        json.key("normalized").boolean(true);
    }
    json.key("count").number(accessor.count);
    json.key("type").string(accessorTypeName(accessor.type));
    // glTF wants as many entries here as the type has components; setMinMax fills them that way,
    // but lists set by hand are written as they are.
    if (!accessor.min.empty()) {
        json.key("min").numbers(accessor.min);
    }
    if (!accessor.max.empty()) {
        json.key("max").numbers(accessor.max);
    }
    if (accessor.sparse) {
        const Sparse& sparse = *accessor.sparse;
        // The sparse object stays open across the next lines: `indices` is closed after its
        // component type, and the last two endObject calls close `values` and then `sparse`. Both
        // view indices are required by glTF, so they are written without the check for -1.
        json.key("sparse").beginObject().key("count").number(sparse.count);
        json.key("indices").beginObject().key("bufferView").number(sparse.indicesView);
        if (sparse.indicesOffset != 0) {
            json.key("byteOffset").number(static_cast<double>(sparse.indicesOffset));
        }
        json.key("componentType").number(static_cast<int>(sparse.indicesType)).endObject();
        json.key("values").beginObject().key("bufferView").number(sparse.valuesView);
        if (sparse.valuesOffset != 0) {
            json.key("byteOffset").number(static_cast<double>(sparse.valuesOffset));
        }
        json.endObject().endObject();
    }
}

void writeView(JsonText& json, const BufferView& view) {
    name(json, view.name);
    json.key("buffer").number(view.buffer);
    if (view.byteOffset != 0) {
        json.key("byteOffset").number(static_cast<double>(view.byteOffset));
    }
    // The buffer and the length are required and thus written even when 0. For the offset, stride
    // and target, 0 means not given.
    json.key("byteLength").number(static_cast<double>(view.byteLength));
    if (view.byteStride != 0) {
        json.key("byteStride").number(view.byteStride);
    }
    if (view.target != 0) {
        json.key("target").number(view.target);
    }
}

void writeAnimation(JsonText& json, const Animation& animation) {
    name(json, animation.name);
    list(json, "channels", animation.channels, [](JsonText& out, const Channel& channel) {
        // This index counts in the samplers of the same animation, not in the document's texture
        // samplers.
        out.key("sampler").number(channel.sampler);
        out.key("target").beginObject();
        // The node may be absent in glTF, for instance when an extension names the target, while
        // the path is required.
        index(out, "node", channel.node);
        out.key("path").string(channel.path).endObject();
    });
    list(json, "samplers", animation.samplers, [](JsonText& out, const AnimationSampler& sampler) {
        out.key("input").number(sampler.input).key("output").number(sampler.output);
        if (sampler.interpolation != Interpolation::Linear) {
            out.key("interpolation").string(interpolationName(sampler.interpolation));
        }
    });
}

void writeCamera(JsonText& json, const Camera& camera) {
    name(json, camera.name);
    // When both projections are set, the perspective one is written and the other ignored; with
    // neither, the camera gets no type. The type string has to match the key of the object after
    // it.
    if (camera.perspective) {
        const Perspective& p = *camera.perspective;
        json.key("type").string("perspective").key("perspective").beginObject();
        // These two are required in glTF and so are plain floats. Without zfar the projection is
        // infinite.
        json.key("yfov").number(p.yfov).key("znear").number(p.znear);
        number(json, "aspectRatio", p.aspectRatio);
        number(json, "zfar", p.zfar);
        json.endObject();
    } else if (camera.orthographic) {
        const Orthographic& o = *camera.orthographic;
        json.key("type").string("orthographic").key("orthographic").beginObject();
        json.key("xmag").number(o.xmag).key("ymag").number(o.ymag);
        json.key("znear").number(o.znear).key("zfar").number(o.zfar).endObject();
    }
}

void writeLight(JsonText& json, const Light& light) {
    name(json, light.name);
    json.key("type").string(lightTypeName(light.type));
    numbers(json, "color", light.color);
    number(json, "intensity", light.intensity);
    number(json, "range", light.range);
    // One angle is enough to open the object, and the other is then left to its default. Lights
    // that set neither, such as point and directional ones, get no spot object.
    if (light.innerConeAngle || light.outerConeAngle) {
        json.key("spot").beginObject();
        number(json, "innerConeAngle", light.innerConeAngle);
        number(json, "outerConeAngle", light.outerConeAngle);
        json.endObject();
    }
}

}  // namespace

// bufferUris goes by position: entry i belongs to doc.buffers[i]. The result is false when the
// JsonText reports a failure.
bool documentJson(const Document& doc, const std::vector<std::string>& bufferUris,
                  std::string& text) {
    JsonText json;
    json.beginObject();
    json.key("asset").beginObject().key("version").string("2.0");
    json.key("generator").string("nuppeliko-makegltf").endObject();
    // glTF wants each extension used in the file to be named here. The test is the same as for the
    // lights block at the end, so the two appear together.
    if (!doc.lights.empty()) {
        json.key("extensionsUsed").beginArray().string("KHR_lights_punctual").endArray();
    }
    index(json, "scene", doc.scene);
    // From here on the order of the keys is free, as JSON objects have none; what counts is the
    // order inside each list.
    list(json, "scenes", doc.scenes, [](JsonText& out, const Scene& scene) {
        name(out, scene.name);
        out.key("nodes").numbers(scene.nodes);
    });
    list(json, "nodes", doc.nodes, writeNode);
    list(json, "meshes", doc.meshes, writeMesh);
    list(json, "materials", doc.materials, writeMaterial);
    list(json, "textures", doc.textures, [](JsonText& out, const Texture& texture) {
        index(out, "sampler", texture.sampler);
        index(out, "source", texture.source);
    });
    list(json, "samplers", doc.samplers, [](JsonText& out, const Sampler& sampler) {
        // std::pair deduces const char* for the string literals, so the four entries have one type
        // in spite of their different lengths. A 0 leaves the member out, and the reader then
        // picks its own filter or repeats the texture.
        for (const auto& [key, value] :
             {std::pair{"magFilter", sampler.magFilter}, std::pair{"minFilter", sampler.minFilter},
              std::pair{"wrapS", sampler.wrapS}, std::pair{"wrapT", sampler.wrapT}}) {
            if (value != 0) {
                out.key(key).number(value);
            }
        }
    });
    list(json, "images", doc.images, [](JsonText& out, const Image& image) {
        name(out, image.name);
        // An image has either a uri or a view with its MIME type. The fileBytes do not appear in
        // the JSON.
        if (!image.uri.empty()) {
            out.key("uri").string(image.uri);
        }
        index(out, "bufferView", image.bufferView);
        if (!image.mimeType.empty()) {
            out.key("mimeType").string(image.mimeType);
        }
    });
    list(json, "skins", doc.skins, [](JsonText& out, const Skin& skin) {
        name(out, skin.name);
        index(out, "inverseBindMatrices", skin.inverseBindMatrices);
        index(out, "skeleton", skin.skeleton);
        // Written even when empty, as joints is a required member.
        out.key("joints").numbers(skin.joints);
    });
    list(json, "animations", doc.animations, writeAnimation);
    list(json, "cameras", doc.cameras, writeCamera);
    list(json, "accessors", doc.accessors, writeAccessor);
    list(json, "bufferViews", doc.bufferViews, writeView);
    if (!doc.buffers.empty()) {
        // This loop does not use list because it needs the position i to find the matching uri.
        json.key("buffers").beginArray();
        for (std::size_t i = 0; i < doc.buffers.size(); ++i) {
            json.beginObject();
            name(json, doc.buffers[i].name);
            // A missing or empty entry leaves the uri out. In a .glb file that is how the first
            // buffer refers to the binary chunk.
            if (i < bufferUris.size() && !bufferUris[i].empty()) {
                json.key("uri").string(bufferUris[i]);
            }
            // Counts the bytes actually held, including the zeros addView puts between views.
            json.key("byteLength").number(static_cast<double>(doc.buffers[i].bytes.size()));
            json.endObject();
        }
        json.endArray();
    }
    if (!doc.lights.empty()) {
        // The lights live in the root's extensions object, in the order that the nodes' light
        // indices refer to.
        json.key("extensions").beginObject().key("KHR_lights_punctual").beginObject();
        list(json, "lights", doc.lights, writeLight);
        json.endObject().endObject();
    }
    json.endObject();
    // The text is handed over even after a failure, so the caller must look at the result before
    // using it.
    text = json.text();
    return !json.failed();
}

}  // namespace makegltf
