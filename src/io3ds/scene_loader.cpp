// The 3DS walk: the file into memory, chunk after chunk by declared length, and the dispatch of
// every id the import understands to its handler.

#include <cstring>

#include "core/error_box.h"
#include "core/log.h"
#include "scene/scene_content.h"

bool SceneContent::load(std::string_view path, float loadScale) {
    scale = loadScale;
    reader = std::make_unique<ChunkReader>();
    if (!reader->loadFile(path)) {
        showError("3DS file %.*s not found!", static_cast<int>(path.size()), path.data());
        reader.reset();
        return false;
    }
    reader->seek(0);
    const ChunkHeader main = reader->readChunkHeader();
    if (main.complete && main.id == 0x4D4D) {
        walkChunks(static_cast<std::int64_t>(main.length) - 6);
    }
    reader.reset();
    return finishLoad();
}

void SceneContent::walkChunks(std::int64_t budget) {
    if (depth >= kMaxDepth) {
        Log::write("Liian syv\xE4 chunkkipuu\n");
        return;
    }
    ++depth;
    while (budget > 0) {
        const ChunkHeader header = reader->readChunkHeader();
        // A cut header or one shorter than itself ends this level (a length of 0 would loop).
        if (!header.complete || header.length < 6) {
            break;
        }
        budget -= header.length;
        const std::int64_t start = reader->tell();
        const std::int64_t content = static_cast<std::int64_t>(header.length) - 6;
        dispatchChunk(header.id, content);
        reader->seek(start + content);
    }
    --depth;
}

void SceneContent::walkRest(std::int64_t start, std::int64_t content) {
    walkChunks(start + content - reader->tell());
}

void SceneContent::dispatchChunk(std::uint16_t id, std::int64_t content) {
    switch (id) {
        case 0x3D3D:
            walkChunks(content);
            break;
        case 0x4000:
            readNamedObject(content);
            break;
        case 0x4100:
            readTriangleObject(content);
            break;
        case 0x4110:
            readVertices();
            break;
        case 0x4120:
            readFaces(content);
            break;
        case 0x4130:
            readMaterialGroup();
            break;
        case 0x4140:
            readMappingCoordinates();
            break;
        case 0x4160:
            readMeshMatrix();
            break;
        case 0x4600:
            readLight(content);
            break;
        case 0x4610:
            readSpotlight();
            break;
        case 0x4625:
            readValue(currentAttenuation);
            Log::format("\tattenuation: %f\n", currentAttenuation);
            break;
        case 0x4659:
            readValue(currentInnerRange);
            break;
        case 0x465A:
            readValue(currentOuterRange);
            break;
        case 0x465B: {
            float multiplier = currentLight ? currentLight->multiplier : 0.0f;
            readValue(multiplier);
            if (currentLight) {
                currentLight->multiplier = multiplier;
            }
            break;
        }
        case 0x4700:
            readCamera();
            break;
        case 0xAFFF:
            readMaterial(content);
            break;
        case 0xA000:
            if (currentMaterial) {
                readString(currentMaterial->name);
            }
            break;
        case 0xA010:
            readMaterialColor(&Material::ambient, content);
            break;
        case 0xA020:
            readMaterialColor(&Material::diffuse, content);
            break;
        case 0xA030:
            readMaterialColor(&Material::specular, content);
            break;
        case 0xA040:
            readMaterialPercent(&Material::shininess, content);
            break;
        case 0xA041:
            readMaterialPercent(&Material::shininessStrength, content);
            break;
        case 0xA050:
            readMaterialPercent(&Material::transparency, content);
            break;
        case 0xA081:
            if (currentMaterial) {
                currentMaterial->twoSided = true;
            }
            break;
        case 0xA083:
            if (currentMaterial) {
                currentMaterial->additive = true;
            }
            break;
        case 0xA200:
            readMap(1u << 0, &Material::textureMap, content);
            break;
        case 0xA210:
            readMap(1u << 1, &Material::opacityMap, content);
            break;
        case 0xA220:
            readMap(1u << 2, &Material::reflectionMap, content);
            break;
        case 0xA300:
            readMapName();
            break;
        case 0x0010:
        case 0x0013:
            readColorFloat();
            break;
        case 0x0011:
        case 0x0012:
            readColorBytes();
            break;
        case 0x0030:
            readPercentInt();
            break;
        case 0x0031:
            readPercentFloat();
            break;
        case 0xB000:
            readNodeTag(NodeKind::kindDummy, content);
            break;
        case 0xB008:
            readSegment();
            break;
        case 0xB002:
            readNodeTag(NodeKind::kindMesh, content);
            break;
        case 0xB003:
            readNodeTag(NodeKind::kindCamera, content);
            break;
        case 0xB004:
            readNodeTag(NodeKind::kindCameraTarget, content);
            break;
        case 0xB005:
        case 0xB006:
            readNodeTag(NodeKind::kindLight, content);
            break;
        case 0xB007:
            readNodeTag(NodeKind::kindSpotTarget, content);
            break;
        case 0xB030:
            readNodeId();
            break;
        case 0xB010:
            readNodeHeader();
            break;
        case 0xB011:
            readInstanceName();
            break;
        case 0xB013:
            readPivot();
            break;
        case 0xB020:
            readPositionTrack(content);
            break;
        case 0xB021:
            readRotationTrack(content);
            break;
        case 0xB022:
            readScaleTrack(content);
            break;
        case 0xB023:
            readFovTrack(content);
            break;
        case 0xB024:
            readRollTrack(content);
            break;
        default:
            break;  // skipped whole by the walker, with everything inside
    }
}

void SceneContent::readString(std::string& destination) {
    destination.clear();
    const std::string_view rest = reader->rest();
    if (rest.empty()) {
        reader->skip(1);  // the failed read of the first byte
        return;
    }
    const size_t end = rest.find('\0');
    if (end == std::string_view::npos) {
        destination.assign(rest);
        reader->skip(static_cast<std::int64_t>(rest.size()) + 1);
        return;
    }
    destination.assign(rest.substr(0, end));
    reader->skip(static_cast<std::int64_t>(end) + 1);
}

Vector3 SceneContent::readVector() {
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    reader->read(xyz, 4, 3);
    return Vector3{xyz[0] * scale, xyz[2] * scale, xyz[1] * scale};
}
