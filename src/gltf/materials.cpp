// Samplers, textures, images (what they are, not yet their pixels) and materials.

#include "gltf/gltf_reader.h"
#include "gltf/uri.h"
#include "resources/resource_cache.h"

namespace {

// Reads the samplers, images, textures and materials of a glTF document into the reader and its
// content, stopping at the first error. readMaterials takes the four lists in that order because
// textures refer to images and samplers by index, and materials refer to textures. An image's
// bytes are only located here, as a view into a buffer, a decoded data URI or a path below the
// texture folder. readMaterial copies the sampler and image index of each texture it uses into the
// material, so the material does not need the texture list afterwards.
bool readSampler(GltfReader& reader, const JsonValue& object, GltfTextureRef& sampler) {
    // These values stand when the file leaves a field out: the wraps start at a valid mode, and a
    // filter of 0 passes the checks below and is stored as not given.
    std::uint64_t wrapS = 10497, wrapT = 10497, mag = 0, min = 0;
    if (!reader.unsignedField(object, "wrapS", wrapS) ||
        !reader.unsignedField(object, "wrapT", wrapT) ||
        !reader.unsignedField(object, "magFilter", mag) ||
        !reader.unsignedField(object, "minFilter", min)) {
        return false;
    }
    for (const std::uint64_t wrap : {wrapS, wrapT}) {
        if (wrap != 10497 && wrap != 33071 && wrap != 33648) {
            return reader.fail("wrap mode " + std::to_string(wrap) + " is not a glTF wrap mode");
        }
    }
    if (mag != 0 && mag != 9728 && mag != 9729) {
        return reader.fail("magFilter " + std::to_string(mag) + " is not a glTF filter");
    }
    // Accepts 9728, 9729 and 9984 to 9987: 9730 falls in the gap between the two ranges and is
    // refused.
    if (min != 0 && (min < 9728 || (min > 9729 && min < 9984) || min > 9987)) {
        return reader.fail("minFilter " + std::to_string(min) + " is not a glTF filter");
    }
    sampler.wrapS = static_cast<std::uint32_t>(wrapS);
    sampler.wrapT = static_cast<std::uint32_t>(wrapT);
    sampler.magFilter = static_cast<std::uint32_t>(mag);
    sampler.minFilter = static_cast<std::uint32_t>(min);
    return true;
}

bool readImage(GltfReader& reader, const JsonValue& object, GltfImage& image,
               std::string_view& embedded, std::string& decoded) {
    std::string_view uri;
    // Stays -1 when there is no bufferView, which the check below relies on. The buffer views must
    // have been read by now, since their number is the limit for the index.
    std::int32_t view = -1;
    if (!reader.stringField(object, "name", image.name) ||
        !reader.stringField(object, "mimeType", image.mimeType) ||
        !reader.textField(object, "uri", uri) ||
        !reader.indexField(object, "bufferView", reader.views.size(), "buffer view", view)) {
        return false;
    }
    // Asks whether the member exists rather than whether its text is empty, so an empty uri still
    // counts as given.
    const bool hasUri = reader.doc.member(object, "uri") != nullptr;
    // Equal means both or neither were given, and both cases are refused.
    if (hasUri == (view >= 0)) {
        return reader.fail("it needs either a uri or a bufferView");
    }
    std::string reason;
    if (view >= 0) {
        const GltfBufferView& v = reader.views[static_cast<size_t>(view)];
        embedded = reader.buffers[v.buffer].substr(v.offset, v.length);
    } else if (isDataUri(uri)) {
        std::string mimeType;
        if (!decodeDataUri(uri, mimeType, decoded, reason)) {
            return reader.fail(reason);
        }
        // A mimeType written in the image object wins over the one in the data URI.
        if (image.mimeType.empty()) {
            image.mimeType = mimeType;
        }
        // The view points into the caller's decoded string, which must not move or change while
        // the view is in use.
        embedded = decoded;
    } else {
        std::string file;
        if (!relativeFile(uri, file, reason)) {
            return reader.fail(reason);
        }
        // The cache reads prefix + path: the path is the file's below the cache's folder.
        const std::string full = reader.folder + file;
        const std::string& prefix = reader.textures.prefix;
        // With the prefix tavara// the file tavara//ship/a.png gets the path ship/a.png, while a
        // file that does not begin with the prefix could not be named to the cache at all.
        if (full.compare(0, prefix.size(), prefix) != 0) {
            return reader.fail("its file " + full + " is outside the texture folder " + prefix);
        }
        image.path = full.substr(prefix.size());
        // The list of files gets the full path, while image.path holds only the part below the
        // prefix.
        reader.content.files.push_back(full);
    }
    return true;
}

// A material's textureInfo: its texture's image and sampler, and the set it reads.
bool readTextureInfo(GltfReader& reader, const JsonValue& holder, const char* key,
                     GltfTextureRef& ref) {
    const JsonValue* info = reader.objectField(holder, key);
    if (!info) {
        // A null result means either that the key is absent, which is fine, or that it has the
        // wrong type; only the error text tells them apart.
        return reader.error.empty();
    }
    std::int32_t texture = -1;
    std::uint64_t texCoord = 0;
    if (!reader.requiredIndex(*info, "index", reader.textureImages.size(), "texture", texture) ||
        !reader.unsignedField(*info, "texCoord", texCoord)) {
        return false;
    }
    // The limit also keeps the cast to a signed 32-bit number below exact.
    if (texCoord > 31) {
        return reader.fail("texCoord " + std::to_string(texCoord) + " is too large");
    }
    const std::int32_t sampler = reader.textureSamplers[static_cast<size_t>(texture)];
    if (sampler >= 0) {
        // This overwrites the whole reference, so the image and texCoord have to be set after it.
        // Without a sampler the reference keeps the values it came with.
        ref = reader.samplers[static_cast<size_t>(sampler)];
    }
    // May be -1 when the texture names no source; warnOfEmissiveTexture treats a negative image as
    // no texture.
    ref.image = reader.textureImages[static_cast<size_t>(texture)];
    ref.texCoord = static_cast<std::int32_t>(texCoord);
    return true;
}

bool readMaterial(GltfReader& reader, const JsonValue& object, GltfMaterial& material) {
    if (!reader.stringField(object, "name", material.name) ||
        !reader.floatsField(object, "emissiveFactor", material.emissiveFactor.data(), 3) ||
        !reader.numberField(object, "alphaCutoff", material.alphaCutoff) ||
        !reader.boolField(object, "doubleSided", material.doubleSided) ||
        !readTextureInfo(reader, object, "emissiveTexture", material.emissiveTexture)) {
        return false;
    }
    // The default is set before the call, so an absent alphaMode takes the Opaque branch.
    std::string_view alphaMode = "OPAQUE";
    if (!reader.textField(object, "alphaMode", alphaMode)) {
        return false;
    }
    if (alphaMode == "OPAQUE") {
        material.alphaMode = GltfAlphaMode::Opaque;
    } else if (alphaMode == "MASK") {
        material.alphaMode = GltfAlphaMode::Mask;
    } else if (alphaMode == "BLEND") {
        material.alphaMode = GltfAlphaMode::Blend;
    } else {
        return reader.fail("alphaMode " + std::string(alphaMode) + " is not a glTF alpha mode");
    }
    // If the field has the wrong type this is null with the error set; reading goes on, and the
    // last line of the function reports the failure.
    const JsonValue* pbr = reader.objectField(object, "pbrMetallicRoughness");
    if (pbr && (!reader.floatsField(*pbr, "baseColorFactor", material.baseColorFactor.data(), 4) ||
                !reader.numberField(*pbr, "metallicFactor", material.metallicFactor) ||
                !reader.numberField(*pbr, "roughnessFactor", material.roughnessFactor) ||
                !readTextureInfo(reader, *pbr, "baseColorTexture", material.baseColorTexture))) {
        return false;
    }
    // KHR_materials_emissive_strength scales the emissive factor.
    if (const JsonValue* extensions = reader.objectField(object, "extensions")) {
        if (const JsonValue* strength =
                reader.objectField(*extensions, "KHR_materials_emissive_strength")) {
            float scale = 1.0f;
            if (!reader.numberField(*strength, "emissiveStrength", scale)) {
                return false;
            }
            // Scaled in place, so channels may pass 1: the factor 0.5, 0.25, 1 with strength 4
            // becomes 2, 1, 4.
            for (float& channel : material.emissiveFactor) {
                channel *= scale;
            }
        }
    }
    // Catches the objectField calls above that returned null because of an error rather than an
    // absent key.
    return reader.error.empty();
}

// The device adds the emissive texture as it is, in the one coordinate set the vertices carry.
void warnOfEmissiveTexture(GltfReader& reader, size_t index, const GltfMaterial& material) {
    const GltfTextureRef& emissive = material.emissiveTexture;
    if (emissive.image < 0) {
        return;
    }
    const std::string where = "material " + std::to_string(index) + ": its emissive texture ";
    // Without a base colour texture the comparison is with that reference's default texCoord.
    if (emissive.texCoord != material.baseColorTexture.texCoord) {
        reader.content.warnings.push_back(
            where + "reads TEXCOORD_" + std::to_string(emissive.texCoord) +
            ", the base colour TEXCOORD_" + std::to_string(material.baseColorTexture.texCoord) +
            ": it is not drawn");
    } else if (material.drawsEmissiveTexture() &&
               (material.emissiveFactor[0] != 1.0f || material.emissiveFactor[1] != 1.0f ||
                material.emissiveFactor[2] != 1.0f)) {
        // The factor compared already includes the strength, so a factor of 0.5 with strength 2
        // counts as 1 and gives no warning.
        reader.content.warnings.push_back(
            where + "is drawn at full strength: its emissive factor (and strength) is not applied");
    }
}

}  // namespace

// Buffer views and buffers have to be in the reader before this runs, as images may refer to them.
bool readMaterials(GltfReader& reader) {
    const JsonValue* samplers = reader.topList("samplers");
    if (!reader.error.empty()) {
        return false;
    }
    // An absent list counts as empty, so no index into it can be valid.
    const std::uint32_t samplerCount = samplers ? samplers->count : 0;
    reader.samplers.resize(samplerCount);
    for (std::uint32_t i = 0; i < samplerCount; ++i) {
        reader.setContext("sampler", i);
        const JsonValue& object = reader.doc.item(*samplers, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        if (!readSampler(reader, object, reader.samplers[i])) {
            return false;
        }
    }
    const JsonValue* images = reader.topList("images");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t imageCount = images ? images->count : 0;
    reader.content.images.resize(imageCount);
    reader.embeddedImages.resize(imageCount);
    // Sized once before the loop: growing the list while reading could move short strings and
    // leave the views in embeddedImages dangling.
    reader.decodedImages.resize(imageCount);
    for (std::uint32_t i = 0; i < imageCount; ++i) {
        reader.setContext("image", i);
        const JsonValue& object = reader.doc.item(*images, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        if (!readImage(reader, object, reader.content.images[i], reader.embeddedImages[i],
                       reader.decodedImages[i])) {
            return false;
        }
    }
    const JsonValue* textures = reader.topList("textures");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t textureCount = textures ? textures->count : 0;
    // The -1 stands for a source or sampler that the texture does not name.
    reader.textureImages.assign(textureCount, -1);
    reader.textureSamplers.assign(textureCount, -1);
    for (std::uint32_t i = 0; i < textureCount; ++i) {
        reader.setContext("texture", i);
        const JsonValue& object = reader.doc.item(*textures, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        if (!reader.indexField(object, "source", imageCount, "image", reader.textureImages[i]) ||
            !reader.indexField(object, "sampler", samplerCount, "sampler",
                               reader.textureSamplers[i])) {
            return false;
        }
    }
    const JsonValue* materials = reader.topList("materials");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t materialCount = materials ? materials->count : 0;
    reader.content.materials.resize(materialCount);
    for (std::uint32_t i = 0; i < materialCount; ++i) {
        reader.setContext("material", i);
        const JsonValue& object = reader.doc.item(*materials, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        GltfMaterial& material = reader.content.materials[i];
        if (!readMaterial(reader, object, material)) {
            return false;
        }
        // Comes after the whole material is read, since it compares the emissive texture with the
        // base colour texture and looks at the scaled factor.
        warnOfEmissiveTexture(reader, i, material);
    }
    return true;
}
