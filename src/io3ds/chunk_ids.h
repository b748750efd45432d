#pragma once
// The 3DS chunk ids that the import reads, named after the format's own documentation. The
// loader dispatches on them and the 3DS writer of tools/ builds files with them.

#include <cstdint>

namespace chunk_id {

using Id = std::uint16_t;

// The file and its two halves.
inline constexpr Id kMain = 0x4D4D;       // M3DMAGIC: only as the first chunk of the file
inline constexpr Id kEditor = 0x3D3D;     // MDATA
inline constexpr Id kKeyframer = 0xB000;  // KFDATA

// Colours and percentages: leaf chunks whose enclosing chunk says what they mean.
inline constexpr Id kColorFloat = 0x0010;        // COLOR_F
inline constexpr Id kColor24 = 0x0011;           // COLOR_24
inline constexpr Id kLinearColor24 = 0x0012;     // LIN_COLOR_24
inline constexpr Id kLinearColorFloat = 0x0013;  // LIN_COLOR_F
inline constexpr Id kPercentInt = 0x0030;        // INT_PERCENTAGE
inline constexpr Id kPercentFloat = 0x0031;      // FLOAT_PERCENTAGE

// Named objects: meshes, lights, cameras.
inline constexpr Id kNamedObject = 0x4000;    // NAMED_OBJECT
inline constexpr Id kTriangleMesh = 0x4100;   // N_TRI_OBJECT
inline constexpr Id kVertexList = 0x4110;     // POINT_ARRAY
inline constexpr Id kFaceList = 0x4120;       // FACE_ARRAY
inline constexpr Id kMaterialGroup = 0x4130;  // MSH_MAT_GROUP
inline constexpr Id kMappingCoords = 0x4140;  // TEX_VERTS
inline constexpr Id kMeshMatrix = 0x4160;     // MESH_MATRIX
inline constexpr Id kLight = 0x4600;          // N_DIRECT_LIGHT
inline constexpr Id kSpotlight = 0x4610;      // DL_SPOTLIGHT
inline constexpr Id kAttenuation = 0x4625;    // DL_ATTENUATE
inline constexpr Id kInnerRange = 0x4659;     // DL_INNER_RANGE
inline constexpr Id kOuterRange = 0x465A;     // DL_OUTER_RANGE
inline constexpr Id kMultiplier = 0x465B;     // DL_MULTIPLIER
inline constexpr Id kCamera = 0x4700;         // N_CAMERA

// Materials.
inline constexpr Id kMaterial = 0xAFFF;           // MAT_ENTRY
inline constexpr Id kMaterialName = 0xA000;       // MAT_NAME
inline constexpr Id kAmbient = 0xA010;            // MAT_AMBIENT
inline constexpr Id kDiffuse = 0xA020;            // MAT_DIFFUSE
inline constexpr Id kSpecular = 0xA030;           // MAT_SPECULAR
inline constexpr Id kShininess = 0xA040;          // MAT_SHININESS
inline constexpr Id kShininessStrength = 0xA041;  // MAT_SHIN2PCT
inline constexpr Id kTransparency = 0xA050;       // MAT_TRANSPARENCY
inline constexpr Id kTwoSided = 0xA081;           // MAT_TWO_SIDE
inline constexpr Id kAdditive = 0xA083;           // MAT_ADDITIVE
inline constexpr Id kTextureMap = 0xA200;         // MAT_TEXMAP
inline constexpr Id kOpacityMap = 0xA210;         // MAT_OPACMAP
inline constexpr Id kReflectionMap = 0xA220;      // MAT_REFLMAP
inline constexpr Id kMapName = 0xA300;            // MAT_MAPNAME

// Keyframer nodes and their tracks.
inline constexpr Id kSegment = 0xB008;           // KFSEG
inline constexpr Id kObjectNode = 0xB002;        // OBJECT_NODE_TAG
inline constexpr Id kCameraNode = 0xB003;        // CAMERA_NODE_TAG
inline constexpr Id kCameraTargetNode = 0xB004;  // TARGET_NODE_TAG
inline constexpr Id kLightNode = 0xB005;         // LIGHT_NODE_TAG
inline constexpr Id kSpotTargetNode = 0xB006;    // L_TARGET_NODE_TAG: a spotlight's target
inline constexpr Id kSpotlightNode = 0xB007;     // SPOTLIGHT_NODE_TAG: the spotlight itself
inline constexpr Id kNodeId = 0xB030;            // NODE_ID
inline constexpr Id kNodeHeader = 0xB010;        // NODE_HDR
inline constexpr Id kInstanceName = 0xB011;      // INSTANCE_NAME
inline constexpr Id kPivot = 0xB013;             // PIVOT
inline constexpr Id kPositionTrack = 0xB020;     // POS_TRACK_TAG
inline constexpr Id kRotationTrack = 0xB021;     // ROT_TRACK_TAG
inline constexpr Id kScaleTrack = 0xB022;        // SCL_TRACK_TAG
inline constexpr Id kFovTrack = 0xB023;          // FOV_TRACK_TAG
inline constexpr Id kRollTrack = 0xB024;         // ROLL_TRACK_TAG

}  // namespace chunk_id
