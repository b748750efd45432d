#pragma once
// What a 3DS file holds once imported: meshes, materials, lights, cameras and the keyframer
// hierarchy, plus the registers the chunk handlers share while the file is walked.
//
//   SceneContent content;
//   if (!content.load("tavara//scene.3ds", 0.1f)) ...;   // the error has been shown
//   for (SceneNode* root : content.nodes) ...
//
// Each object is owned by exactly one of the owning lists; `nodes` and every node's children only
// refer to them. The loading operations live in io3ds/.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "io3ds/chunk_reader.h"
#include "scene/scene_nodes.h"

class SceneContent {
  public:
    SceneContent() = default;
    SceneContent(const SceneContent&) = delete;
    SceneContent& operator=(const SceneContent&) = delete;

    // Reads the file at path with every position-like value multiplied by scale. False when the
    // file cannot be opened (after "3DS file %s not found!") or a texture fails to load.
    bool load(std::string_view path, float scale);
    // Walks chunks until budget bytes are used up or a header cannot be read.
    void walkChunks(std::int64_t budget);
    void dispatchChunk(std::uint16_t id, std::int64_t content);
    // The next 0-terminated string of the file (without its 0), or the bytes up to the end.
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
    // The first node named exactly so, among the roots and (depth first) their children.
    SceneNode* findNode(std::string_view name) const;
    // After the walk: textures, pivots and normals, light ranges, targets, hierarchy.
    bool finishLoad();
    // Every image a material names, through the resource cache. False at the first failure.
    bool loadTextures();

    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<SceneNode*> nodes;  // every node while loading, then only the roots
    std::vector<std::unique_ptr<Light>> lights;
    std::vector<std::unique_ptr<SceneNode>> spotTargets;
    std::vector<std::unique_ptr<Camera>> cameras;
    std::vector<std::unique_ptr<SceneNode>> cameraTargets;
    std::vector<std::unique_ptr<SceneNode>> dummies;
    float startFrame = 0.0f;
    float endFrame = 0.0f;  // the animation period in frames
    // Tools set this to load a scene whose images are absent: each missing image is then listed
    // in missingTextures and a 1 x 1 white texture stands in for it.
    bool ignoreMissingTextures = false;
    std::vector<std::string> missingTextures;

    // Registers, used only while a file is read.
    std::unique_ptr<ChunkReader> reader;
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
    float scale = 0.0f;

  private:
    // Container chunks nest; a file can nest them far deeper than any real scene does.
    static constexpr int kMaxDepth = 64;
    int depth = 0;

    // Reading helpers: false when the value did not fit in the data (value unchanged).
    template <typename T>
    bool readValue(T& value) {
        return reader->readValue(value);
    }
    // Walks what remains of a chunk whose fixed data started at `start`.
    void walkRest(std::int64_t start, std::int64_t content);

    // Editor chunks.
    void readColorFloat();
    void readColorBytes();
    void readPercentInt();
    void readPercentFloat();
    void readMaterial(std::int64_t content);
    // Chunks that only make sense inside a material entry change nothing outside one.
    void readMaterialColor(Color4 Material::*field, std::int64_t content);
    void readMaterialPercent(float Material::*field, std::int64_t content);
    void readMap(std::uint32_t bit, std::string Material::*field, std::int64_t content);
    void readMapName();
    void readNamedObject(std::int64_t content);
    void readTriangleObject(std::int64_t content);
    void readVertices();
    void readFaces(std::int64_t content);
    void readMaterialGroup();
    void readMappingCoordinates();
    void readMeshMatrix();
    void readLight(std::int64_t content);
    void readSpotlight();
    void readCamera();

    // Keyframer chunks.
    void readNodeTag(NodeKind kind, std::int64_t content);
    void readSegment();
    void readNodeId();
    void readNodeHeader();
    void readInstanceName();
    void readPivot();
    void readPositionTrack(std::int64_t content);
    void readRotationTrack(std::int64_t content);
    void readScaleTrack(std::int64_t content);
    void readFovTrack(std::int64_t content);
    void readRollTrack(std::int64_t content);
    // The track header: flags (sign-extended) and the key count.
    std::uint32_t readTrackHeader(std::uint32_t& flags);

    void linkHierarchy();

    // Appends to nodes and to the name index that findNode uses while the file is read (a file
    // may hold tens of thousands of nodes, each header looking one up).
    void addNode(SceneNode* node);
    void renameNode(SceneNode* node, std::string name);
    std::unordered_map<std::string, std::vector<SceneNode*>> nodesByName;
};

// Vertex normals of a mesh: face normals summed per vertex, then normalised.
void computeNormals(Mesh& mesh);
