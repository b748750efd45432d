// Mesh chunks (0x4100 and below): vertices, faces, material groups, mapping coordinates and the
// mesh matrix. Counts are unsigned 16-bit; a count that claims more elements than its chunk holds
// stops at the chunk's end.

#include <cstring>

#include "core/log.h"
#include "io3ds/scene_loader.h"

namespace {

// How many elements of `size` bytes to read for a count: no more than the chunk holds.
std::size_t elementsInChunk(const ChunkReader& reader, std::uint16_t count, std::size_t size) {
    const auto fit = static_cast<std::size_t>(reader.chunkRemaining()) / size;
    return count < fit ? count : fit;
}

float floatAt(const std::uint8_t* bytes) {
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint16_t u16At(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace

void SceneLoader::readTriangleObject() {
    this->content.meshes.push_back(std::make_unique<Mesh>(currentName));
    currentMesh = this->content.meshes.back().get();
    addNode(currentMesh)->meshes.push_back(currentMesh);
    walkRestOfChunk();
}

void SceneLoader::readVertices() {
    std::uint16_t count = 0;
    readValue(count);
    if (!currentMesh) {
        return;
    }
    const std::size_t n = elementsInChunk(reader, count, 12);
    const std::uint8_t* bytes = reader.peek(static_cast<std::int64_t>(n) * 12);
    std::vector<Vertex>& vertices = currentMesh->vertices;
    reserveMore(vertices, n);
    const std::size_t first = vertices.size();
    vertices.resize(first + n);  // normals and mapping coordinates 0
    for (std::size_t i = first; i < first + n; ++i, bytes += 12) {
        vertices[i].position =
            Vector3{floatAt(bytes) * scale, floatAt(bytes + 8) * scale, floatAt(bytes + 4) * scale};
    }
    reader.skip(static_cast<std::int64_t>(n) * 12);
    if (Log::enabled()) {
        Log::format("\tLadattiin %d verteksi\xE4\n", static_cast<int>(count));
    }
}

void SceneLoader::readFaces() {
    std::uint16_t count = 0;
    readValue(count);
    const std::size_t n = elementsInChunk(reader, count, 8);
    if (currentMesh) {
        const std::uint8_t* bytes = reader.peek(static_cast<std::int64_t>(n) * 8);
        std::vector<Face>& faces = currentMesh->faces;
        reserveMore(faces, n);
        for (std::size_t i = 0; i < n; ++i, bytes += 8) {
            // The file winds the other way round; the flags are not used.
            faces.push_back(Face{{u16At(bytes + 4), u16At(bytes + 2), u16At(bytes)}});
        }
    }
    reader.skip(static_cast<std::int64_t>(n) * 8);
    if (Log::enabled()) {
        Log::format("\tLadattiin %d facea\n", static_cast<int>(count));
    }
    walkRestOfChunk();
}

std::int32_t SceneLoader::materialIndex(const std::string& name) const {
    const auto& materials = content.materials;
    const auto found = materialsByName.find(name);
    if (found == materialsByName.end()) {
        return static_cast<std::int32_t>(materials.size());
    }
    if (materials[static_cast<std::size_t>(found->second)]->name == name) {
        return found->second;
    }
    // That material was renamed since: the first one that has the name now.
    for (std::size_t m = 0; m < materials.size(); ++m) {
        if (materials[m]->name == name) {
            return static_cast<std::int32_t>(m);
        }
    }
    return static_cast<std::int32_t>(materials.size());
}

void SceneLoader::readMaterialGroup() {
    std::string materialName;
    readString(materialName);
    std::uint16_t count = 0;
    readValue(count);
    if (!currentMesh) {
        return;
    }
    auto group = std::make_unique<MaterialGroup>();
    group->materialIndex = materialIndex(materialName);
    const std::size_t n = elementsInChunk(reader, count, 2);
    const std::uint8_t* bytes = reader.peek(static_cast<std::int64_t>(n) * 2);
    const std::vector<Face>& faces = currentMesh->faces;
    group->faces.reserve(n);
    for (std::size_t i = 0; i < n; ++i, bytes += 2) {
        // Entries that name no face are skipped; the corners are checked against the vertices
        // once the whole mesh is read.
        const std::uint16_t f = u16At(bytes);
        if (f < faces.size()) {
            group->faces.push_back(faces[f]);
        }
    }
    reader.skip(static_cast<std::int64_t>(n) * 2);
    currentMesh->groups.push_back(std::move(group));
}

void SceneLoader::readMappingCoordinates() {
    std::uint16_t count = 0;
    readValue(count);
    if (!currentMesh) {
        return;
    }
    const std::size_t n = elementsInChunk(reader, count, 8);
    const std::uint8_t* bytes = reader.peek(static_cast<std::int64_t>(n) * 8);
    std::vector<Vertex>& vertices = currentMesh->vertices;
    const std::size_t covered = n < vertices.size() ? n : vertices.size();
    for (std::size_t i = 0; i < covered; ++i, bytes += 8) {
        vertices[i].u = floatAt(bytes);
        vertices[i].v = 1.0f - floatAt(bytes + 4);  // the file's v points up, the device's down
    }
    reader.skip(static_cast<std::int64_t>(n) * 8);
}

void SceneLoader::readMeshMatrix() {
    float rows[4][3];
    if (reader.remaining() < static_cast<std::int64_t>(sizeof rows)) {
        reader.skip(sizeof rows);
        return;
    }
    reader.read(rows, 4, 12);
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
    const float determinant = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
                              m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
                              m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
    // Applied after the walk to the vertices read so far (see applyMeshMatrices).
    meshMatrices.push_back({currentMesh, currentMesh->vertices.size(), inverse, determinant < 0});
}
