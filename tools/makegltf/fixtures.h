#pragma once
// The standard glTF fixtures: small files, each showing a few features, with the values a reader
// must find documented here. `nuppeliko-makegltf OUT_DIR` writes them all; tests make one in a
// folder of their own:
//
//   const makegltf::WriteResult written = makegltf::writeFixture("hierarchy.gltf", dir);
//   ASSERT_TRUE(written) << written.error;   // written.path is dir + "/hierarchy.gltf"
//
// All in glTF's own axes (right-handed, +Y up, metres); a camera and a light look along their
// node's -Z. Cubes are the same in every file: 24 vertices (POSITION, NORMAL, TEXCOORD_0), 36
// unsigned short indices, from -0.5 to 0.5, faces counter-clockwise seen from outside.
// Quads are 4 vertices and 6 unsigned short indices, facing +Z unless said otherwise.
// Primitives of files that list no material use glTF's default one.
//
// hierarchy.gltf (+ hierarchy.bin): nodes 0 "Parent" (cube; children 1 and 2), 1 "Spinner"
// (cube, at (2, 0, 0)), 2 "Pulser" (cube, at (-2, 0, 0)), 3 "Curve" (cube, a root); scene
// nodes [0, 3]. One mesh with one primitive whose attributes are interleaved in one view
// (byteStride 32). Animation "Motion", 4 channels with a sampler each (key values below):
//   Parent translation LINEAR: at t = 0.5 (1, 0, 0), at t = 1.5 (2, 1, 0).
//   Spinner rotation LINEAR, 0 to 150 degrees about +Y: slerp at t = 0.5 gives 37.5 degrees,
//     (0, 0.3214395, 0, 0.9469301); a normalised lerp would give about 33 degrees instead.
//   Pulser scale STEP: (1, 1, 1) until t = 1, (2, 2, 2) from t = 1, (0.5, 0.5, 0.5) from t = 2.
//   Curve translation CUBICSPLINE over t = 0..2: at t = 1 (1, 2.5, 0), where linear would give
//     (1, 1, 0). The unused tangents (in-tangent of the first key, out-tangent of the last) are
//     (5, 5, 5), which a reader must ignore.
// Accessors: 4 of the cube, 2 key times shared by the channels (0, 1, 2 and 0, 2), 4 outputs.
//
// skinned_strip.gltf: a strip 1 wide and 2 high in the XY plane, 10 vertices in 5 rows
// (y = 0, 0.5, 1, 1.5, 2) and 4 quads (24 unsigned short indices); JOINTS_0 unsigned byte,
// WEIGHTS_0 float: rows weigh joint 1 by 0, 0.25, 0.5, 0.75, 1 (joint 0 the rest). Nodes 0
// "Strip" (mesh, skin 0), 1 "Root" (joint 0, at the origin, child 2), 2 "Bend" (joint 1, at
// (0, 1, 0)); scene nodes [0, 1]. Inverse bind matrices: identity and a translation by
// (0, -1, 0). Animation "Bend": node 2's rotation LINEAR, at t = 0, 1, 2 the identity, 90 degrees
// about +Z, the identity. Accessors 8: positions, normals, joints, weights, indices, inverse bind
// matrices, times, rotations.
//
// morph.gltf: a quad from (-0.5, -0.5) to (0.5, 0.5) with two morph targets: 0 moves the top
// vertices (2 and 3) by (0, 0.5, 0), a sparse accessor without a view (unsigned short indices); 1
// moves the bottom vertices (0 and 1) by (0, 0, 1). Mesh weights [0.5, 0]. Nodes 0 "Morphing" (the
// mesh, weights animated) and 1 "Pinned" (the same mesh at (2, 0, 0), node weights [0, 1]).
// Animation "Weights" LINEAR at t = 0, 1, 2: [0, 0], [1, 0], [0, 1]. Accessors 7.
//
// mirrored.gltf: nodes 0 "Mirror" (scale (-1, 1, 1), at (-1.5, 0, 0), child 1), 1
// "MirroredCube" (the cube), 2 "PlainCube" (the cube, at (1.5, 0, 0)); scene nodes [0, 2].
//
// masked_quad.glb: a quad with material "Masked": base colour texture 0 (image 0, a PNG in a
// view of the GLB's buffer, 8 x 8 pixels: columns 0-3 opaque red (255, 0, 0, 255), columns 4-7
// transparent blue (0, 0, 255, 0)), sampler nearest/nearest and clamp; alphaMode MASK, cutoff
// 0.5, double-sided, metallic 0, roughness 1. Texture v = 0 is the top: the quad's left half
// (x < 0) shows the red.
// blended_quad.gltf: the same quad (its buffer a data: URI) with material "Blended": base colour
// (0, 1, 0, 0.5), alphaMode BLEND, metallic 0, roughness 0.5, no texture.
//
// lights.gltf: node 0 "Ground", a quad 10 x 10 in the XZ plane at y = 0 facing +Y, material
// "Ground" (0.8, 0.8, 0.8, 1), metallic 0, roughness 1; three lights, each on a node turned by
// -90 degrees about +X so that its -Z points down (-Y): node 1 "PointLight" at (0, 2, 0) with
// light 0 "Bulb" (point, colour (1, 1, 1), intensity 10, range 5); node 2 "SpotLight" at
// (2, 3, 0) with light 1 "Cone" (spot, colour (1, 0.9, 0.8), intensity 20, range 10, inner cone
// 0.3, outer cone 0.6 radians); node 3 "SunLight" at (0, 5, 0) with light 2 "Sun" (directional,
// colour (1, 1, 1), intensity 2). extensionsUsed lists KHR_lights_punctual.
//
// cameras.gltf: node 0 "Cube" (the cube at the origin, material "Glow": base colour black,
// emissive (1, 0.5, 0): it shows without lights); node 1 "Camera" at (0, 0, 5) unturned, with
// camera 0 "Lens" (perspective, yfov 0.8, no aspectRatio, znear 0.1, zfar 100); node 2 "Ortho"
// with camera 1 "Flat" (orthographic, xmag 1.5, ymag 1.5, znear 0.1, zfar 50) given as the
// column-major matrix of a 90-degree turn about +Y and a move to (5, 0, 0): it looks along -X.
//
// strip_fan.gltf: node 0 "Shapes" with one mesh of 5 primitives, none with a material:
//   0 mode 5 (strip), 6 vertices, no indices: 4 triangles;
//   1 mode 6 (fan), 6 vertices, 6 unsigned short indices: 4 triangles;
//   2 mode 4, 4 vertices, 6 unsigned byte indices: 2 triangles;
//   3 mode 4, 3 vertices, no indices: 1 triangle;
//   4 mode 1 (lines), 4 vertices, no indices: 2 lines, no triangles.
// 11 triangles in all. Triangle primitives have POSITION and NORMAL (+Z), the lines POSITION
// only: accessors 11.

#include <span>
#include <string>

#include "gltf_writer.h"

namespace makegltf {

// The key values of hierarchy.gltf.
namespace hierarchy_keys {
inline constexpr float kParentTimes[] = {0, 1, 2};
inline constexpr float kParentTranslations[] = {0, 0, 0, 2, 0, 0, 2, 2, 0};
inline constexpr float kSpinnerTimes[] = {0, 2};
inline constexpr float kSpinnerRotations[] = {0, 0, 0, 1, 0, 0.96592583f, 0, 0.25881905f};
inline constexpr float kPulserScales[] = {1, 1, 1, 2, 2, 2, 0.5f, 0.5f, 0.5f};  // kParentTimes
// Per key: in-tangent, value, out-tangent; at kSpinnerTimes.
inline constexpr float kCurveKeys[] = {5, 5, 5, 0, 1, 0, 0, 3, 0, 0, -3, 0, 2, 1, 0, 5, 5, 5};
}  // namespace hierarchy_keys

// One fixture: its file name, how its buffers are stored, and the function that builds it.
struct Fixture {
    const char* fileName;
    BufferForm form;
    Document (*build)();
};

// The standard set, in the order of the list above.
std::span<const Fixture> standardFixtures();

// Writes the fixture called `fileName` (one of standardFixtures()) into `dir`.
WriteResult writeFixture(const std::string& fileName, const std::string& dir);

Document hierarchyDocument();
Document skinnedStripDocument();
Document morphDocument();
Document mirroredDocument();
Document maskedQuadDocument();
Document blendedQuadDocument();
Document lightsDocument();
Document camerasDocument();
Document stripFanDocument();

}  // namespace makegltf
