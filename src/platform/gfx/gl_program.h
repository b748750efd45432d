#pragma once
// Private to the gfx service: building a GLSL program, for both GL devices (calls both
// profiles have). The device's context must be current.

#include <string>

namespace gfx::gl {

// Compiles a vertex and a fragment shader, each the concatenation of its parts, and links
// them; the program's name, or 0 with `error` (which shader, the compiler's or linker's log).
unsigned buildProgram(const char* const* vertexParts, int vertexCount,
                      const char* const* fragmentParts, int fragmentCount, std::string& error);

}  // namespace gfx::gl
