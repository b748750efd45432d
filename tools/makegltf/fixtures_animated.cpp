// hierarchy.gltf, skinned_strip.gltf and morph.gltf (fixtures.h describes them).
#include <iterator>

#include "fixture_shapes.h"
#include "fixtures.h"

namespace makegltf {

namespace {

// N is deduced from the array, so the whole array is copied and no separate count has to be kept
// in step.
template <std::size_t N>
std::vector<float> list(const float (&values)[N]) {
    return {std::begin(values), std::end(values)};
}

// Key times need their min and max.
int addTimes(Document& doc, const std::vector<float>& times) {
    return doc.addFloats(AccessorType::Scalar, times, 0, MinMax::Yes);
}

Scene sceneOf(std::vector<int> nodes) {
    return {.nodes = std::move(nodes)};
}

}  // namespace

Document hierarchyDocument() {
    using namespace hierarchy_keys;
    Document doc;
    // The new variable already hides the function cube() in its own initialiser, hence the
    // qualified name.
    const int cube = addMesh(doc, makegltf::cube(), -1, Layout::Interleaved, "Cube");
    doc.nodes = {{.name = "Parent", .children = {1, 2}, .mesh = cube},
                 {.name = "Spinner", .translation = {{2, 0, 0}}, .mesh = cube},
                 {.name = "Pulser", .translation = {{-2, 0, 0}}, .mesh = cube},
                 {.name = "Curve", .mesh = cube}};
    // The key times are stored once and their indices reused: the Parent and Pulser samplers share
    // threeKeys, Spinner and Curve share twoKeys.
    const int threeKeys = addTimes(doc, list(kParentTimes));
    const int twoKeys = addTimes(doc, list(kSpinnerTimes));
    Animation motion{.name = "Motion"};
    // A cubic spline takes three vectors per key, so Curve's 2 keys need 18 floats. At t = 1 its y
    // is 0.5 * 1 + 0.5 * 1 from the values plus 0.125 * 2 * (3 + 3) from the tangents, which are
    // scaled by the 2 seconds between the keys: 2.5.
    motion.samplers = {
        {threeKeys, doc.addFloats(AccessorType::Vec3, list(kParentTranslations)),
         Interpolation::Linear},
        {twoKeys, doc.addFloats(AccessorType::Vec4, list(kSpinnerRotations)),
         Interpolation::Linear},
        {threeKeys, doc.addFloats(AccessorType::Vec3, list(kPulserScales)), Interpolation::Step},
        {twoKeys, doc.addFloats(AccessorType::Vec3, list(kCurveKeys)), Interpolation::CubicSpline}};
    // Sampler index, node index, property. The samplers are listed in node order, so both indices
    // match; reordering either list means changing these.
    motion.channels = {
        {0, 0, "translation"}, {1, 1, "rotation"}, {2, 2, "scale"}, {3, 3, "translation"}};
    doc.animations.push_back(motion);
    // Roots only: nodes 1 and 2 come in as children of Parent.
    doc.scenes.push_back(sceneOf({0, 3}));
    doc.scene = 0;
    return doc;
}

Document skinnedStripDocument() {
    Document doc;
    std::vector<float> positions, normals, weights;
    std::vector<std::uint32_t> joints, indices;
    for (int row = 0; row < 5; ++row) {
        const float y = 0.5f * row;
        // The two weights of a vertex must add up to 1: row 3 gives 0.75 to joint 1 and 0.25 to
        // joint 0.
        const float bend = 0.25f * row;  // the weight of joint 1
        for (float x : {0.0f, 1.0f}) {
            positions.insert(positions.end(), {x, y, 0});
            normals.insert(normals.end(), {0, 0, 1});
            // These are positions in the skin's joint list, not node indices: 0 means node 1 and 1
            // means node 2. The last two slots are unused and have weight 0.
            joints.insert(joints.end(), {0, 1, 0, 0});
            weights.insert(weights.end(), {1 - bend, bend, 0, 0});
        }
    }
    for (std::uint32_t row = 0; row < 4; ++row) {
        // Vertices run left to right, row by row, so row 1 starts at 2 and gives the triangles 2,
        // 3, 5 and 2, 5, 4, counter-clockwise seen from +Z.
        const std::uint32_t a = 2 * row;  // bottom left of the quad
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    Primitive strip;
    strip.attributes = {
        {"POSITION", doc.addFloats(AccessorType::Vec3, positions, kArrayBuffer, MinMax::Yes)},
        {"NORMAL", doc.addFloats(AccessorType::Vec3, normals, kArrayBuffer)},
        {"JOINTS_0", doc.addIntegers(AccessorType::Vec4, ComponentType::UnsignedByte, joints)},
        {"WEIGHTS_0", doc.addFloats(AccessorType::Vec4, weights, kArrayBuffer)}};
    strip.indices = doc.addIndices(ComponentType::UnsignedShort, indices);
    doc.meshes.push_back({.name = "Strip", .primitives = {strip}});

    // Column-major, so the translation stands in the last four numbers of each matrix. The -1
    // cancels Bend's rest position (0, 1, 0), which leaves the strip unchanged at rest. The
    // matrices must follow the order of the skin's joints.
    const int inverseBind = doc.addFloats(
        AccessorType::Mat4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,    // joint 0
                             1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1});  // joint 1
    doc.skins.push_back({.name = "Skin", .inverseBindMatrices = inverseBind, .joints = {1, 2}});
    doc.nodes = {{.name = "Strip", .mesh = 0, .skin = 0},
                 {.name = "Root", .children = {2}},
                 {.name = "Bend", .translation = {{0, 1, 0}}}};
    // A quaternion holds half the angle, so 45 degrees here turns by 90. At t = 1 the top left
    // vertex (0, 2, 0) becomes (0, 1, 0) in joint space, turns to (-1, 0, 0) and ends at (-1, 1,
    // 0).
    const float half = 0.70710677f;  // sin and cos of 45 degrees
    Animation bend{.name = "Bend"};
    bend.samplers = {{addTimes(doc, {0, 1, 2}),
                      doc.addFloats(AccessorType::Vec4, {0, 0, 0, 1, 0, 0, half, half, 0, 0, 0, 1}),
                      Interpolation::Linear}};
    bend.channels = {{0, 2, "rotation"}};
    doc.animations.push_back(bend);
    doc.scenes.push_back(sceneOf({0, 1}));
    doc.scene = 0;
    return doc;
}

Document morphDocument() {
    Document doc;
    const MeshData quad = unitQuad();
    Primitive primitive;
    primitive.attributes = {
        {"POSITION", doc.addFloats(AccessorType::Vec3, quad.positions, kArrayBuffer, MinMax::Yes)},
        {"NORMAL", doc.addFloats(AccessorType::Vec3, quad.normals, kArrayBuffer)}};
    primitive.indices = doc.addIndices(ComponentType::UnsignedShort, quad.indices);
    // Of the 4 elements only 2 and 3 are stored, the top corners in addSquare's order; the others
    // count as zero.
    const int raise = doc.addSparseFloats(AccessorType::Vec3, 4, {2, 3}, {0, 0.5f, 0, 0, 0.5f, 0});
    const int push = doc.addFloats(AccessorType::Vec3, {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0},
                                   kArrayBuffer, MinMax::Yes);
    // The order here is the order of the weights: the first weight drives raise, the second push.
    primitive.targets = {{{"POSITION", raise}}, {{"POSITION", push}}};
    doc.meshes.push_back({.name = "Quad", .primitives = {primitive}, .weights = {0.5f, 0}});
    // Pinned's own weights replace the mesh's [0.5, 0], so the shared mesh shows there with push
    // fully applied.
    doc.nodes = {{.name = "Morphing", .mesh = 0},
                 {.name = "Pinned", .translation = {{2, 0, 0}}, .mesh = 0, .weights = {0, 1}}};
    Animation weights{.name = "Weights"};
    // One scalar per target and key, 3 * 2 = 6 in all, grouped by key. At t = 0.5 the weights are
    // [0.5, 0], which puts the top edge at y = 0.5 + 0.5 * 0.5 = 0.75.
    weights.samplers = {{addTimes(doc, {0, 1, 2}),
                         doc.addFloats(AccessorType::Scalar, {0, 0, 1, 0, 0, 1}),
                         Interpolation::Linear}};
    weights.channels = {{0, 0, "weights"}};
    doc.animations.push_back(weights);
    doc.scenes.push_back(sceneOf({0, 1}));
    doc.scene = 0;
    return doc;
}

}  // namespace makegltf
