// Compiled against the OpenGL ES 3 header so that only calls both profiles have are made here.
#include "platform/gfx/gl_program.h"

#include <GLES3/gl3.h>

namespace gfx::gl {

namespace {

// The compiler's or linker's log of a shader or program that failed.
std::string logOf(GLuint object, bool isProgram) {
    // Zero-filled and passed with its size, so GL cuts a longer log to 1023 characters plus the
    // terminator, and an empty log comes back as an empty string.
    char log[1024] = {};
    isProgram ? glGetProgramInfoLog(object, sizeof log, nullptr, log)
              : glGetShaderInfoLog(object, sizeof log, nullptr, log);
    return log;
}

GLuint compile(GLenum type, const char* const* parts, int count, std::string& error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, count, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + logOf(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned buildProgram(const char* const* vertexParts, int vertexCount,
                      const char* const* fragmentParts, int fragmentCount, std::string& error) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexParts, vertexCount, error);
    // A vertex shader that failed skips the fragment one, so `error` keeps the vertex log.
    const GLuint fragment =
        vertex ? compile(GL_FRAGMENT_SHADER, fragmentParts, fragmentCount, error) : 0;
    if (!fragment) {
        // Reached with `vertex` 0 too, when the vertex shader was the one that failed;
        // glDeleteShader ignores 0.
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint name = glCreateProgram();
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    glLinkProgram(name);
    // Attached shaders are only marked for deletion here and go when the program does, so from
    // here on both outcomes have just the program to delete.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader program: " + logOf(name, true);
        glDeleteProgram(name);
        return 0;
    }
    return name;
}

}  // namespace gfx::gl
