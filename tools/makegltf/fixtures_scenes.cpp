// mirrored.gltf, lights.gltf, cameras.gltf and strip_fan.gltf (fixtures.h describes them).
#include "fixture_shapes.h"
#include "fixtures.h"

namespace makegltf {

namespace {

// -90 degrees about +X: a node's -Z turned to point down.
constexpr std::array<float, 4> kFacingDown = {-0.70710677f, 0, 0, 0.70710677f};

}  // namespace

Document mirroredDocument() {
    Document doc;
    // The local variable hides the function of the same name from its own initializer on, hence
    // the qualified call. The -1 leaves the mesh without a material.
    const int cube = addMesh(doc, makegltf::cube(), -1, Layout::Separate, "Cube");
    // The nodes refer to each other by position in this list: children = {1} is MirroredCube. Its
    // X is negated by the parent, which turns the triangle winding round, while PlainCube shows
    // the same mesh unmirrored. A reader has to flip the front face for the first one.
    doc.nodes = {
        {.name = "Mirror", .translation = {{-1.5f, 0, 0}}, .scale = {{-1, 1, 1}}, .children = {1}},
        {.name = "MirroredCube", .mesh = cube},
        {.name = "PlainCube", .translation = {{1.5f, 0, 0}}, .mesh = cube}};
    // Node 1 is left out because it is reached through node 0; glTF wants a scene to list root
    // nodes.
    doc.scenes.push_back({.nodes = {0, 2}});
    doc.scene = 0;
    return doc;
}

Document lightsDocument() {
    Document doc;
    doc.materials.push_back({.name = "Ground",
                             .baseColorFactor = {{0.8f, 0.8f, 0.8f, 1}},
                             .metallicFactor = 0.0f,
                             .roughnessFactor = 1.0f});
    MeshData ground;
    addSquare(ground, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}, 5);
    addMesh(doc, ground, 0, Layout::Separate, "Ground");
    // The nodes below point at these by position: 0 Bulb, 1 Cone, 2 Sun. The inner cone angle has
    // to stay below the outer one, here 0.3 < 0.6. The sun has no range, as a directional light
    // does not fade with distance.
    doc.lights = {
        {.name = "Bulb",
         .type = LightType::Point,
         .color = {{1, 1, 1}},
         .intensity = 10.0f,
         .range = 5.0f},
        {.name = "Cone",
         .type = LightType::Spot,
         .color = {{1, 0.9f, 0.8f}},
         .intensity = 20.0f,
         .range = 10.0f,
         .innerConeAngle = 0.3f,
         .outerConeAngle = 0.6f},
        {.name = "Sun", .type = LightType::Directional, .color = {{1, 1, 1}}, .intensity = 2.0f}};
    // The rotation matters for the spot and the sun, which shine along their node's -Z; a point
    // light shines all round. The sun's translation has no effect on its light.
    doc.nodes = {
        {.name = "Ground", .mesh = 0},
        {.name = "PointLight", .translation = {{0, 2, 0}}, .rotation = kFacingDown, .light = 0},
        {.name = "SpotLight", .translation = {{2, 3, 0}}, .rotation = kFacingDown, .light = 1},
        {.name = "SunLight", .translation = {{0, 5, 0}}, .rotation = kFacingDown, .light = 2}};
    doc.scenes.push_back({.nodes = {0, 1, 2, 3}});
    doc.scene = 0;
    return doc;
}

Document camerasDocument() {
    Document doc;
    // With a black base colour the orange of the emissive factor is what shows, whatever light the
    // viewer adds.
    doc.materials.push_back(
        {.name = "Glow", .baseColorFactor = {{0, 0, 0, 1}}, .emissiveFactor = {{1, 0.5f, 0}}});
    addMesh(doc, cube(), 0, Layout::Separate, "Cube");
    // Each camera fills one of the two projections. Lens gives no aspect ratio, so a viewer uses
    // that of its viewport.
    doc.cameras = {
        {.name = "Lens", .perspective = Perspective{.yfov = 0.8f, .znear = 0.1f, .zfar = 100.0f}},
        {.name = "Flat",
         .orthographic = Orthographic{.xmag = 1.5f, .ymag = 1.5f, .znear = 0.1f, .zfar = 50}}};
    // Columns: the turned X, Y and Z axes, then the position.
    constexpr std::array<float, 16> kLookingAlongMinusX = {0, 0, -1, 0, 0, 1, 0, 0,
                                                           1, 0, 0,  0, 5, 0, 0, 1};
    // Both cameras look at the origin, where the cube's node stands. Camera sits at z = 5 and
    // needs no rotation, since a glTF camera looks along -Z. Ortho sits at x = 5 with its Z axis
    // turned to +X, and gives a matrix in place of translation, rotation and scale.
    doc.nodes = {{.name = "Cube", .mesh = 0},
                 {.name = "Camera", .translation = {{0, 0, 5}}, .camera = 0},
                 {.name = "Ortho", .matrix = kLookingAlongMinusX, .camera = 1}};
    doc.scenes.push_back({.nodes = {0, 1, 2}});
    doc.scene = 0;
    return doc;
}

Document stripFanDocument() {
    Document doc;
    // Each shape 1 high, beside the one before it along +X.
    const auto vertices = [](float left, std::initializer_list<std::array<float, 2>> points) {
        // Each 2D point becomes three floats with z = 0: with left = 3.5 the point {0.5, 1.2}
        // turns into {4, 1.2, 0}.
        std::vector<float> positions;
        for (const auto& point : points) {
            positions.insert(positions.end(), {left + point[0], point[1], 0});
        }
        return positions;
    };
    const auto facingZ = [](std::size_t count) {
        std::vector<float> normals;
        for (std::size_t i = 0; i < count; ++i) {
            normals.insert(normals.end(), {0, 0, 1});
        }
        return normals;
    };
    // Adds the accessors to doc at once but leaves the primitive itself to the caller, who can
    // still set its indices. The normal count follows from the positions: 18 floats are 6
    // vertices, so 6 normals. POSITION asks for min and max because glTF requires them there.
    const auto primitive = [&](int mode, const std::vector<float>& positions, bool normals) {
        Primitive made{.mode = mode};
        made.attributes["POSITION"] =
            doc.addFloats(AccessorType::Vec3, positions, kArrayBuffer, MinMax::Yes);
        if (normals) {
            made.attributes["NORMAL"] =
                doc.addFloats(AccessorType::Vec3, facingZ(positions.size() / 3), kArrayBuffer);
        }
        return made;
    };
    Mesh mesh{.name = "Shapes"};
    // Strip: top and bottom in turn, 6 vertices.
    mesh.primitives.push_back(
        primitive(5, vertices(0, {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}), true));
    // Fan: the centre, then 5 points round it counter-clockwise.
    mesh.primitives.push_back(primitive(
        6, vertices(3.5f, {{0.5f, 0.5f}, {0, 0}, {1, 0}, {1, 1}, {0.5f, 1.2f}, {0, 1}}), true));
    // The indices repeat the plain vertex order, so the fan has the same triangles as without
    // them: (0, 1, 2), (0, 2, 3), (0, 3, 4) and (0, 4, 5). The side between points 5 and 1 stays
    // open.
    mesh.primitives.back().indices =
        doc.addIndices(ComponentType::UnsignedShort, {0, 1, 2, 3, 4, 5});
    // Two triangles through 8-bit indices.
    mesh.primitives.push_back(primitive(4, vertices(5, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), true));
    // The two triangles share the diagonal from vertex 0 to vertex 2. Six one-byte indices end off
    // a multiple of 4, and addView pads before the next view.
    mesh.primitives.back().indices =
        doc.addIndices(ComponentType::UnsignedByte, {0, 1, 2, 0, 2, 3});
    // One triangle without indices.
    mesh.primitives.push_back(primitive(4, vertices(6.5f, {{0, 0}, {1, 0}, {0.5f, 1}}), true));
    // Two lines, which a triangle renderer skips.
    mesh.primitives.push_back(primitive(1, vertices(8, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}), false));
    // This stores a copy, so it has to come after the last primitive is added to the local mesh.
    doc.meshes.push_back(mesh);
    doc.nodes.push_back({.name = "Shapes", .mesh = 0});
    doc.scenes.push_back({.nodes = {0}});
    doc.scene = 0;
    return doc;
}

}  // namespace makegltf
