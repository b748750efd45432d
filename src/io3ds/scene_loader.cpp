// The 3DS walk: the file into memory, chunk after chunk by declared length and each inside its
// parent, and the dispatch of every id the import understands to its handler.

#include "io3ds/scene_loader.h"

#include <cstdio>

#include "core/error_box.h"
#include "core/log.h"
#include "io3ds/chunk_ids.h"
#include "io3ds/load_3ds.h"

// Each call builds a fresh SceneLoader, so registers, name lookups and pending mesh matrices start
// empty. The loader holds a reference to content and appends to its lists, so content must outlive
// the call.
bool load3ds(SceneContent& content, std::string_view path, float scale, ResourceCache& textures) {
    SceneLoader loader(content, scale, textures);
    return loader.load(path);
}

bool SceneLoader::load(std::string_view path) {
    std::string reason;
    if (!reader.loadFile(path, reason)) {
        refuseFile(path, reason);
        return false;
    }
    reader.seek(0);
    const std::string_view start = reader.rest().substr(0, 2);
    const ChunkHeader main = reader.readChunkHeader();
    if (!main.complete || main.id != chunk_id::kMain) {
        refuseNonScene(path, start);
        return false;
    }
    walkChunks(main.length);
    reader = ChunkReader();  // the file's bytes are not needed any more
    return finishLoad();
}

// Any other file named as a scene (a picture, an empty file) would load as an empty scene and
// fail later with a message about its camera: it is refused as one that cannot be read.
void SceneLoader::refuseNonScene(std::string_view path, std::string_view start) {
    std::string reason = "not a 3DS file (it is empty)";
    if (!start.empty()) {
        reason = "not a 3DS file (it starts with";
        for (const char byte : start) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(byte));
            reason += hex;
        }
        reason += ")";
    }
    refuseFile(path, reason);
}

// The box of a scene that cannot be loaded, and why on standard error and in the log.
void SceneLoader::refuseFile(std::string_view path, const std::string& reason) {
    const int length = static_cast<int>(path.size());
    Log::format("%.*s: %s\n", length, path.data(), reason.c_str());
    std::fprintf(stderr, "nuppeliko: %.*s: %s\n", length, path.data(), reason.c_str());
    showError("3DS file %.*s not found!", length, path.data());
}

// Recursive through the handlers: a container's handler calls walkRestOfChunk, which comes back
// here one level deeper with that chunk's end as the limit.
void SceneLoader::walkChunks(std::int64_t end) {
    // Each level costs stack, so nesting stops at 64. Returning without moving the reader is fine,
    // because the enclosing level seeks to the end of the refused chunk and carries on with its
    // sibling.
    if (depth >= kMaxDepth) {
        Log::write("Liian syv\xE4 chunkkipuu\n");
        return;
    }
    ++depth;
    while (reader.tell() < end) {
        const std::int64_t at = reader.tell();
        const ChunkHeader header = reader.readChunkHeader();
        // A cut header, one that does not fit in the parent or one shorter than itself ends this
        // level (a length of 0 would loop).
        if (!header.complete || at + 6 > end || header.length < 6) {
            break;
        }
        // A chunk that claims more than its parent holds is read up to the parent's end, and the
        // parent's walk ends after it: no byte is walked twice at one level.
        const std::int64_t declaredEnd = at + header.length;
        // For example, a chunk at 90 with length 50 inside a parent ending at 100 declares 140 but
        // is read only to 100.
        const std::int64_t chunkEnd = declaredEnd < end ? declaredEnd : end;
        reader.setChunkEnd(chunkEnd);
        dispatchChunk(header.id);
        // Nested walks move the shared chunk end, so it is put back to this level's limit. The
        // seek then makes the next header independent of how much the handler consumed, whether
        // too little, too much or nothing.
        reader.setChunkEnd(end);
        reader.seek(chunkEnd);
    }
    --depth;
}

// A handler must read its chunk's own fields first, since the sub-chunks are taken to start at the
// current position.
void SceneLoader::walkRestOfChunk() {
    walkChunks(reader.chunkEnd());
}

// Order in the file matters: many handlers only fill or use a register, so a chunk acts on the
// mesh, light, material or node most recently made current.
void SceneLoader::dispatchChunk(std::uint16_t id) {
    using namespace chunk_id;
    switch (id) {
        case kEditor:
            walkRestOfChunk();
            break;
        case kNamedObject:
            readNamedObject();
            break;
        case kTriangleMesh:
            readTriangleObject();
            break;
        case kVertexList:
            readVertices();
            break;
        case kFaceList:
            readFaces();
            break;
        case kMaterialGroup:
            readMaterialGroup();
            break;
        case kMappingCoords:
            readMappingCoordinates();
            break;
        case kMeshMatrix:
            readMeshMatrix();
            break;
        case kLight:
            readLight();
            break;
        case kSpotlight:
            readSpotlight();
            break;
        case kAttenuation:
            readValue(currentAttenuation);
            Log::format("\tattenuation: %f\n", currentAttenuation);
            break;
        case kInnerRange:
            readValue(currentInnerRange);
            break;
        case kOuterRange:
            readValue(currentOuterRange);
            break;
        case kMultiplier: {
            // Starting from the light's present value keeps it if the read stores nothing; without
            // a current light the value is read and dropped.
            float multiplier = currentLight ? currentLight->multiplier : 0.0f;
            readValue(multiplier);
            if (currentLight) {
                currentLight->multiplier = multiplier;
            }
            break;
        }
        case kCamera:
            readCamera();
            break;
        case kMaterial:
            readMaterial();
            break;
        case kMaterialName:
            readMaterialName();
            break;
        case kAmbient:
            readMaterialColor(&Material::ambient);
            break;
        case kDiffuse:
            readMaterialColor(&Material::diffuse);
            break;
        case kSpecular:
            readMaterialColor(&Material::specular);
            break;
        case kShininess:
            readMaterialPercent(&Material::shininess);
            break;
        case kShininessStrength:
            readMaterialPercent(&Material::shininessStrength);
            break;
        case kTransparency:
            readMaterialPercent(&Material::transparency);
            break;
        case kTwoSided:
            // The chunk's presence is the whole message, so no data is read.
            if (currentMaterial) {
                currentMaterial->twoSided = true;
            }
            break;
        case kAdditive:
            if (currentMaterial) {
                currentMaterial->additive = true;
            }
            break;
        case kTextureMap:
            readMap(1u << 0, &Material::textureMap);
            break;
        case kOpacityMap:
            readMap(1u << 1, &Material::opacityMap);
            break;
        case kReflectionMap:
            readMap(1u << 2, &Material::reflectionMap);
            break;
        case kMapName:
            readMapName();
            break;
        case kColorFloat:
        // The handler is not told which of the two ids it serves, so both kinds of colour are
        // treated alike.
        case kLinearColorFloat:
            readColorFloat();
            break;
        case kColor24:
        case kLinearColor24:
            readColorBytes();
            break;
        case kPercentInt:
            readPercentInt();
            break;
        case kPercentFloat:
            readPercentFloat();
            break;
        case kKeyframer:
            // A node header met before any node tag then takes the lookup by name, with a new
            // dummy as the fallback.
            nodeKind = NodeKind::kindDummy;
            walkRestOfChunk();
            break;
        case kSegment:
            readSegment();
            break;
        case kObjectNode:
            // The kind decides how readNodeHeader gets its node: objects go through objectNode,
            // targets are created new, cameras and lights are looked up by name with findRootNode.
            readNodeTag(NodeKind::kindMesh);
            break;
        case kCameraNode:
            readNodeTag(NodeKind::kindCamera);
            break;
        case kCameraTargetNode:
            readNodeTag(NodeKind::kindCameraTarget);
            break;
        case kLightNode:
        case kSpotlightNode:
            readNodeTag(NodeKind::kindLight);
            break;
        case kSpotTargetNode:
            readNodeTag(NodeKind::kindSpotTarget);
            break;
        case kNodeId:
            // Has to precede the header in its node chunk, because readNodeHeader assigns the id
            // at once. Without it, the third node chunk gets its position, 2, as its id.
            readNodeId();
            break;
        case kNodeHeader:
            readNodeHeader();
            break;
        case kInstanceName:
            readInstanceName();
            break;
        case kPivot:
            readPivot();
            break;
        case kPositionTrack:
            readPositionTrack();
            break;
        case kRotationTrack:
            readRotationTrack();
            break;
        case kScaleTrack:
            readScaleTrack();
            break;
        case kFovTrack:
            readFovTrack();
            break;
        case kRollTrack:
            readRollTrack();
            break;
        default:
            break;  // skipped whole by the walker, with everything inside
    }
}

// The characters are copied, so the string stays valid after the reader is replaced. For "Box"
// plus its 0 the reader advances 4 bytes; without the 0 it also skips 4, one past the chunk, which
// the walker's seek corrects.
void SceneLoader::readString(std::string& destination) {
    destination.clear();
    const std::string_view rest = reader.chunkRest();
    if (rest.empty()) {
        reader.skip(1);  // the failed read of the first byte
        return;
    }
    const size_t end = rest.find('\0');
    if (end == std::string_view::npos) {
        destination.assign(rest);
        reader.skip(static_cast<std::int64_t>(rest.size()) + 1);
        return;
    }
    destination.assign(rest.substr(0, end));
    reader.skip(static_cast<std::int64_t>(end) + 1);
}

// With a scale of 0.1 the file's (1, 2, 3) becomes (0.1, 0.3, 0.2). The swap must stay the same as
// in readVertices and readMeshMatrix, or pivots would no longer line up with their meshes.
// Unsuited to values that must not be scaled.
Vector3 SceneLoader::readVector() {
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    reader.read(xyz, 4, 3);
    return Vector3{xyz[0] * scale, xyz[2] * scale, xyz[1] * scale};
}
