#pragma once
// Private to the gfx service: the GLSL of the program that lights per pixel, one text for both
// GL devices. Each shader is its device's prelude (the version line, and the vertex inputs and
// the colour output under the names the text uses) followed by the text itself; the texts stay
// within what GLSL ES 3.00 (WebGL 2) and desktop GLSL 1.30 both have.

namespace gfx::pixel {

// OpenGL ES 3: attributes at the locations of gles::Attribute, a declared output.
extern const char* const kVertexPreludeEs;
extern const char* const kFragmentPreludeEs;
// The compatibility profile: the fixed-function vertex arrays, gl_FragColor.
extern const char* const kVertexPreludeGl;
extern const char* const kFragmentPreludeGl;

extern const char* const kVertexShader;
extern const char* const kFragmentShader;

}  // namespace gfx::pixel
