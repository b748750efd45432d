#pragma once
// The loader of one 3DS file: the reader, the dispatch of every chunk id the import understands,
// and the registers the handlers share while the file is walked (a handler sets them from one
// chunk and a later or an enclosing chunk uses them). It lives for one load; what it fills is
// the SceneContent. Public for the tests; the engine calls load3ds.
//
//   SceneContent content;
//   SceneLoader loader(content, 0.1f, textures);
//   bool ok = loader.load(path);

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "io3ds/chunk_reader.h"
#include "io3ds/scene_content.h"

class ResourceCache;

class SceneLoader {
  public:
    // The images the file's materials name go into `cache`.
    SceneLoader(SceneContent& target, float loadScale, ResourceCache& cache)
        : content(target), scale(loadScale), textures(cache) {}
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // The whole load: the file, the walk from its main chunk, then finishLoad. A file that does
    // not start with the main chunk is refused: the load box, with the reason on standard error.
    bool load(std::string_view path);
    // Walks the chunks that start at the position and end by `end` (an offset in the data): each
    // chunk is read inside its parent, however long it claims to be.
    void walkChunks(std::int64_t end);
    // Runs the handler of the id on the chunk whose data starts at the position and ends at the
    // reader's chunk end; an id without a handler does nothing.
    void dispatchChunk(std::uint16_t id);
    // The next 0-terminated string of the chunk (without its 0), or the bytes up to its end.
    void readString(std::string& destination);
    // Three floats x, y, z as (x, z, y) * scale: the file's z-up axes become y-up.
    Vector3 readVector();
    struct KeyHeader {
        float tension = 0.0f;
        float continuity = 0.0f;
        float bias = 0.0f;
        float easeTo = 0.0f;
        float easeFrom = 0.0f;
    };
    KeyHeader readKeyHeader();
    // After the walk: textures, mesh matrices, pivots and normals, light ranges, targets, the end
    // frame of a keyframer without a segment, the hierarchy.
    bool finishLoad();
    // Every image a material names, through the resource cache. False at the first failure.
    bool loadTextures();

    SceneContent& content;
    ChunkReader reader;
    float scale;
    ResourceCache& textures;

    // Registers.
    std::string currentName;
    Color4 currentColor;
    float currentPercent = 0.0f;
    NodeKind nodeKind = NodeKind::kindDummy;
    std::int16_t currentNodeId = -1;  // -1 until a node id chunk is read
    float currentInnerRange = 0.0f;
    float currentOuterRange = 0.0f;
    float currentAttenuation = 0.0f;
    Mesh* currentMesh = nullptr;
    Material* currentMaterial = nullptr;
    Light* currentLight = nullptr;
    SceneNode* currentSpotTarget = nullptr;
    Camera* currentCamera = nullptr;
    SceneNode* currentCameraTarget = nullptr;
    SceneNode* currentDummy = nullptr;
    SceneNode* currentNode = nullptr;
    std::string* mapNameTarget = nullptr;

  private:
    // The file does not start with the main chunk (`start`: its first bytes): refuseFile.
    void refuseNonScene(std::string_view path, std::string_view start);
    // The reason in the log and on standard error ("nuppeliko: PATH: REASON"), then the box.
    void refuseFile(std::string_view path, const std::string& reason);
    // Container chunks nest; a file can nest them far deeper than any real scene does.
    static constexpr int kMaxDepth = 64;
    int depth = 0;

    template <typename T>
    bool readValue(T& value) {
        return reader.readValue(value);
    }
    // Walks the sub-chunks from the position to the end of the chunk being read.
    void walkRestOfChunk();

    // Editor chunks: colours, percentages, materials, named objects, lights and cameras.
    void readColorFloat();
    void readColorBytes();
    void readPercentInt();
    void readPercentFloat();
    void readMaterial();
    void readMaterialName();
    // Chunks that only make sense inside a material entry change nothing outside one.
    void readMaterialColor(Color4 Material::*field);
    void readMaterialPercent(float Material::*field);
    void readMap(std::uint32_t bit, std::string Material::*field);
    void readMapName();
    void readNamedObject();
    void readLight();
    void readSpotlight();
    void readCamera();

    // Mesh chunks.
    void readTriangleObject();
    void readVertices();
    void readFaces();
    void readMaterialGroup();
    void readMappingCoordinates();
    void readMeshMatrix();
    std::int32_t materialIndex(const std::string& name) const;

    // Keyframer chunks.
    void readNodeTag(NodeKind kind);
    void readSegment();
    void readNodeId();
    void readNodeHeader();
    void readInstanceName();
    void readPivot();
    void readPositionTrack();
    void readRotationTrack();
    void readScaleTrack();
    void readFovTrack();
    void readRollTrack();
    // The track header: flags (sign-extended) and the key count.
    std::uint32_t readTrackHeader(std::uint32_t& flags);
    template <typename Track, typename ReadKey>
    void readKeys(std::uint32_t count, int valueFloats, Track& track, ReadKey readKey);

    // The node an object node's header names: the mesh of that name the first time, a copy of
    // it every further time, a new dummy when no mesh has that name.
    SceneNode* objectNode(const std::string& name);
    // The first node of that name that has no parent id yet, or none.
    SceneNode* findRootNode(const std::string& name);
    SceneNode* addDummy(const std::string& name);
    void renameNode(SceneNode* node, std::string name);

    // The pass after the walk.
    void applyMeshMatrices();
    void dropFacesWithoutVertices();
    void linkTargets();
    // For a file whose keyframer has no node: cameras and lights hold their editor positions.
    void placeFromEditorData();

    // Every node in creation order; the hierarchy's roots go to content.nodes at the end.
    std::vector<SceneNode*> allNodes;
    // Name lookups while the file is read (a file may hold tens of thousands of nodes, each
    // header looking one up). A bucket's nodes before `start` can no longer be found; its meshes
    // before `claimed` have been placed by an object node.
    struct NodeBucket {
        std::vector<SceneNode*> nodes;
        std::size_t start = 0;
        std::vector<Mesh*> meshes;
        std::size_t claimed = 0;
    };
    std::unordered_map<std::string, NodeBucket> nodesByName;
    // Appends the node to allNodes and to its name's bucket, which is returned.
    NodeBucket* addNode(SceneNode* node);
    std::unordered_map<std::string, std::int32_t> materialsByName;  // the first of each name

    // The node chunk being read: its position among the keyframer's node chunks, whether it had
    // its own node id, and the dummy or copy its header made (which an instance name renames).
    int nodeChunkCount = 0;
    int nodePosition = -1;
    bool nodeIdInChunk = false;

    // Mesh matrices are applied after the walk, each to the vertices read before it: one pass
    // over every mesh however many matrices a file repeats.
    struct MeshMatrix {
        Mesh* mesh;
        std::size_t vertexCount;
        Matrix inverse;
        bool mirrors;  // negative determinant
    };
    std::vector<MeshMatrix> meshMatrices;

    bool segmentRead = false;
    bool nodeHeaderRead = false;  // false: the keyframer places nothing, the editor data does
    float lastKeyFrame = 0.0f;    // over every track: the period of a keyframer without segment
};

// Vertex normals of a mesh: face normals summed per vertex, then normalised.
void computeNormals(Mesh& mesh);

// Room for `extra` more elements, growing geometrically: chunks that each append a few elements
// to the same array cost no more than one chunk with all of them.
template <typename T>
void reserveMore(std::vector<T>& elements, std::size_t extra) {
    const std::size_t needed = elements.size() + extra;
    if (needed > elements.capacity()) {
        elements.reserve(needed > 2 * elements.capacity() ? needed : 2 * elements.capacity());
    }
}
