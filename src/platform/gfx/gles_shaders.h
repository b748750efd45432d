#pragma once
// Private to the gfx service: the OpenGL ES 3 device's shaders (GLSL ES 3.00, so WebGL 2 takes
// them as they are). They compute what the fixed-function pipeline of the compatibility-profile
// device computes for the states the engine sets: per-vertex lighting in view space, generated
// texture coordinates, two texture stages, the separate specular sum and the alpha test.

namespace gfx::gles {

// Attribute locations.
enum Attribute : unsigned {
    kPosition = 0,
    kNormal = 1,
    kDiffuse = 2,
    kSpecular = 3,
    kTexCoord = 4
};

// The first line of both; the fragment shader's constants (see there) follow it.
extern const char* const kVersion;
extern const char* const kVertexShader;
extern const char* const kFragmentShader;

}  // namespace gfx::gles
