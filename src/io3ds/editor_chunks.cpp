// Editor chunks (0x3D3D and below): colours, percentages, materials and their maps, named
// objects with their meshes, lights and cameras.

#include <cstring>

#include "core/log.h"
#include "scene/scene_content.h"

void SceneContent::readColorFloat() {
    float rgb[3] = {currentColor.red, currentColor.green, currentColor.blue};
    reader->read(rgb, 4, 3);
    currentColor.red = rgb[0];
    currentColor.green = rgb[1];
    currentColor.blue = rgb[2];
}

void SceneContent::readColorBytes() {
    std::uint8_t rgb[3];
    const bool present = reader->remaining() >= 3;
    reader->read(rgb, 1, 3);
    if (present) {
        currentColor.red = rgb[0] * 0.003921569f;
        currentColor.green = rgb[1] * 0.003921569f;
        currentColor.blue = rgb[2] * 0.003921569f;
    }
}

void SceneContent::readPercentInt() {
    std::int16_t percent;
    if (readValue(percent)) {
        currentPercent = percent * 0.01f;
    }
}

void SceneContent::readPercentFloat() {
    readValue(currentPercent);
}

void SceneContent::readMaterial(std::int64_t content) {
    materials.push_back(std::make_unique<Material>());
    currentMaterial = materials.back().get();
    walkChunks(content);
}

void SceneContent::readMaterialColor(Color4 Material::*field, std::int64_t content) {
    walkChunks(content);
    if (currentMaterial) {
        currentMaterial->*field = currentColor;
    }
}

void SceneContent::readMaterialPercent(float Material::*field, std::int64_t content) {
    walkChunks(content);
    if (currentMaterial) {
        currentMaterial->*field = currentPercent;
    }
}

void SceneContent::readMap(std::uint32_t bit, std::string Material::*field, std::int64_t content) {
    if (currentMaterial) {
        currentMaterial->mapFlags |= bit;
        mapNameTarget = &(currentMaterial->*field);
    }
    walkChunks(content);
    // A file name after the map chunk belongs to no map.
    mapNameTarget = nullptr;
}

void SceneContent::readMapName() {
    std::string name;
    readString(name);
    if (mapNameTarget) {
        *mapNameTarget = std::move(name);
    }
}

void SceneContent::readNamedObject(std::int64_t content) {
    const std::int64_t start = reader->tell();
    readString(currentName);
    Log::format("Ladattiin objekti nimelt\xE4\xE4n %s\n", currentName.c_str());
    walkRest(start, content);
}

void SceneContent::readTriangleObject(std::int64_t content) {
    meshes.push_back(std::make_unique<Mesh>(currentName));
    currentMesh = meshes.back().get();
    addNode(currentMesh);
    walkChunks(content);
}

void SceneContent::readVertices() {
    std::int16_t count = 0;
    readValue(count);
    if (!currentMesh) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (reader->remaining() < 12) {
            break;  // the vertices end with the data
        }
        Vertex vertex;
        vertex.position = readVector();
        currentMesh->vertices.push_back(vertex);
    }
    Log::format("\tLadattiin %d verteksi\xE4\n", static_cast<int>(count));
}

void SceneContent::readFaces(std::int64_t content) {
    const std::int64_t start = reader->tell();
    std::int16_t count = 0;
    readValue(count);
    for (int i = 0; i < count; ++i) {
        std::uint16_t abcf[4];
        if (reader->remaining() < 8) {
            break;
        }
        reader->read(abcf, 2, 4);
        if (currentMesh) {
            // The file winds the other way round; the flags are not used.
            currentMesh->faces.push_back(Face{{abcf[2], abcf[1], abcf[0]}});
        }
    }
    Log::format("\tLadattiin %d facea\n", static_cast<int>(count));
    walkRest(start, content);
}

namespace {

bool indicesInRange(const Face& face, size_t vertexCount) {
    return face.index[0] < vertexCount && face.index[1] < vertexCount &&
           face.index[2] < vertexCount;
}

}  // namespace

void SceneContent::readMaterialGroup() {
    std::string materialName;
    readString(materialName);
    std::int16_t count = 0;
    readValue(count);
    if (!currentMesh) {
        return;
    }
    auto group = std::make_unique<MaterialGroup>();
    group->materialIndex = static_cast<std::int32_t>(materials.size());
    for (size_t m = 0; m < materials.size(); ++m) {
        if (materials[m]->name == materialName) {
            group->materialIndex = static_cast<std::int32_t>(m);
            break;
        }
    }
    const size_t vertexCount = currentMesh->vertices.size();
    for (int i = 0; i < count; ++i) {
        std::int16_t f;
        if (!readValue(f)) {
            break;
        }
        // Entries that name no face, or a face whose corners name no vertex, are skipped.
        if (f >= 0 && static_cast<size_t>(f) < currentMesh->faces.size() &&
            indicesInRange(currentMesh->faces[f], vertexCount)) {
            group->faces.push_back(currentMesh->faces[f]);
        }
    }
    currentMesh->groups.push_back(std::move(group));
}

void SceneContent::readMappingCoordinates() {
    std::int16_t count = 0;
    readValue(count);
    if (!currentMesh) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        float uv[2];
        if (reader->remaining() < 8) {
            break;
        }
        reader->read(uv, 4, 2);
        if (static_cast<size_t>(i) < currentMesh->vertices.size()) {
            Vertex& vertex = currentMesh->vertices[i];
            vertex.u = uv[0];
            vertex.v = 1.0f - uv[1];  // the file's v points up, the device's down
        }
    }
}

void SceneContent::readMeshMatrix() {
    float rows[4][3];
    if (reader->remaining() < static_cast<std::int64_t>(sizeof rows)) {
        reader->skip(sizeof rows);
        return;
    }
    reader->read(rows, 4, 12);
    if (!currentMesh) {
        return;
    }
    // Into the engine's axes: swap the second and third rows, then the second and third columns.
    Matrix m = identityMatrix();
    const int fileRow[4] = {0, 2, 1, 3};
    const int fileColumn[3] = {0, 2, 1};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            m.m[r][c] = rows[fileRow[r]][fileColumn[c]];
        }
    }
    for (int c = 0; c < 3; ++c) {
        m.m[3][c] *= scale;
    }
    Matrix inverse;
    if (!invertMatrix(m, inverse)) {
        return;  // a singular matrix leaves the vertices where they are
    }
    for (Vertex& vertex : currentMesh->vertices) {
        vertex.position = transformPoint(vertex.position, inverse);
    }
}

void SceneContent::readLight(std::int64_t content) {
    const std::int64_t start = reader->tell();
    lights.push_back(std::make_unique<Light>(currentName));
    currentLight = lights.back().get();
    addNode(currentLight);
    currentLight->position = readVector();
    walkRest(start, content);
    // The registers are not reset between lights: a light without its own range takes the last.
    currentLight->color = currentColor;
    currentLight->innerRange = currentInnerRange;
    currentLight->outerRange = currentOuterRange;
    currentLight->attenuation = currentAttenuation;
    const Vector3& p = currentLight->position;
    Log::format("\tlight pos => x: %f, y: %f, z: %f\n", p.x, p.y, p.z);
    Log::format("\tlight color => r: %f, g: %f, b: %f\n", currentColor.red, currentColor.green,
                currentColor.blue);
}

void SceneContent::readSpotlight() {
    if (!currentLight) {
        return;
    }
    currentLight->spot = true;
    currentLight->spotPosition = readVector();
    readValue(currentLight->hotspot);
    readValue(currentLight->falloff);
}

void SceneContent::readCamera() {
    cameras.push_back(std::make_unique<Camera>(currentName));
    currentCamera = cameras.back().get();
    addNode(currentCamera);
    currentCamera->position = readVector();
    currentCamera->target = readVector();
    readValue(currentCamera->bank);
    readValue(currentCamera->lens);
    const Vector3& p = currentCamera->position;
    const Vector3& t = currentCamera->target;
    Log::format("\tcamera pos => x: %f, y: %f, z: %f\n", p.x, p.y, p.z);
    Log::format("\tcamera target pos => x: %f, y: %f, z: %f\n", t.x, t.y, t.z);
}
