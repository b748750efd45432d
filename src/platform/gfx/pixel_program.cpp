// Compiled against the OpenGL ES 3 header so that only calls both profiles have are made here.
#include "platform/gfx/pixel_program.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "platform/gfx/gl_program.h"
#include "platform/gfx/pixel_shaders.h"

namespace gfx::pixel {

// send() uploads kMaxLights entries per array, while the GLSL text spells its array sizes as a
// literal 8; changing one means changing the other.
static_assert(kMaxLights == 8, "the shaders' light arrays hold 8 lights");

namespace {

// Compares bytes, not values: 0.0 and -0.0 differ, which costs just one more send, while a NaN
// with the same bits counts as equal and isn't sent again for every draw. Padding in a group would
// be compared as well.
template <typename T>
bool differs(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) != 0;
}

}  // namespace

// Each prelude goes before its text because GLSL wants the #version line first.
bool Program::make(const char* vertexPrelude, const char* fragmentPrelude, std::string& error) {
    const char* const vertex[] = {vertexPrelude, kVertexShader};
    const char* const fragment[] = {fragmentPrelude, kFragmentShader};
    program = gl::buildProgram(vertex, 2, fragment, 2, error);
    if (!program) {
        error = "per-pixel lighting, " + error;
        return false;
    }
    const GLuint name = program;
    // A name the linked program doesn't use gives -1, and GL silently ignores a glUniform call on
    // that location, so a misspelt name raises no error here.
    auto at = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
    Locations& l = locations;
    l.projection = at("uProjection");
    l.modelview = at("uModelview");
    l.normalMatrix = at("uNormalMatrix");
    l.lightCount = at("uLightCount");
    l.lightPosition = at("uLightPosition");
    l.lightSpot = at("uLightSpot");
    l.lightShape = at("uLightShape");
    l.lightDiffuse = at("uLightDiffuse");
    l.lightSpecular = at("uLightSpecular");
    l.materialDiffuse = at("uMaterialDiffuse");
    l.materialAmbient = at("uMaterialAmbient");
    l.materialSpecular = at("uMaterialSpecular");
    l.materialEmissive = at("uMaterialEmissive");
    l.materialPower = at("uMaterialPower");
    l.sceneAmbient = at("uSceneAmbient");
    l.addTexture1 = at("uAddTexture1");
    l.alphaFunc = at("uAlphaFunc");
    l.alphaRef = at("uAlphaRef");
    // glUniform1i acts on the current program, so this has to come before the two sampler calls.
    // The samplers keep units 0 and 1 from here on; send() never touches them.
    glUseProgram(name);
    glUniform1i(at("uTexture0"), 0);
    glUniform1i(at("uTexture1"), 1);
    // A newly linked program starts from default uniforms, so whatever `sent` holds no longer
    // describes it.
    sentOnce = false;
    if (glGetError() != GL_NO_ERROR) {
        error = "the per-pixel lighting program's set-up failed";
        return false;
    }
    return true;
}

void Program::release() {
    // GL ignores a delete of 0, so a second release, or one after a failed build, does nothing.
    glDeleteProgram(program);
    program = 0;
}

int Program::send(const Uniforms& wanted, bool everything) {
    const bool all = everything || !sentOnce;
    sentOnce = true;
    int groups = 0;
    // Stores the new group in `sent` and counts it before the caller uploads it, so a true result
    // must be followed by that group's glUniform calls. With a light enabled, a moved camera
    // usually sends two groups, as the lights are kept in view space.
    auto changed = [&](const auto& want, auto& have) {
        if (!all && !differs(want, have)) {
            return false;
        }
        have = want;
        ++groups;
        return true;
    };
    const Locations& l = locations;
    const Transforms& t = wanted.transforms;
    if (changed(t, sent.transforms)) {
        // Without transposing, each row of m becomes a GLSL column, which suits the shader's
        // matrix * vector order.
        glUniformMatrix4fv(l.projection, 1, GL_FALSE, &t.projection.m[0][0]);
        glUniformMatrix4fv(l.modelview, 1, GL_FALSE, &t.modelview.m[0][0]);
        glUniformMatrix3fv(l.normalMatrix, 1, GL_FALSE, t.normalMatrix);
    }
    const Lights& lights = wanted.lights;
    if (changed(lights, sent.lights)) {
        glUniform1i(l.lightCount, lights.count);
        // Sends all the slots, not just the first count, to keep GL equal to the whole group
        // recorded in `sent`.
        glUniform4fv(l.lightPosition, kMaxLights, &lights.position[0][0]);
        glUniform4fv(l.lightSpot, kMaxLights, &lights.spot[0][0]);
        glUniform3fv(l.lightShape, kMaxLights, &lights.shape[0][0]);
        glUniform3fv(l.lightDiffuse, kMaxLights, &lights.diffuse[0][0]);
        glUniform3fv(l.lightSpecular, kMaxLights, &lights.specular[0][0]);
    }
    const Surface& s = wanted.surface;
    if (changed(s, sent.surface)) {
        glUniform4fv(l.materialDiffuse, 1, s.diffuse);
        glUniform3fv(l.materialAmbient, 1, s.ambient);
        glUniform3fv(l.materialSpecular, 1, s.specular);
        glUniform3fv(l.materialEmissive, 1, s.emissive);
        glUniform1f(l.materialPower, s.power);
        glUniform3fv(l.sceneAmbient, 1, s.sceneAmbient);
    }
    if (changed(wanted.stages, sent.stages)) {
        glUniform1i(l.addTexture1, wanted.stages.addsTexture1);
    }
    const AlphaTest& a = wanted.alphaTest;
    if (changed(a, sent.alphaTest)) {
        glUniform1i(l.alphaFunc, a.function);
        glUniform1f(l.alphaRef, a.reference);
    }
    return groups;
}

}  // namespace gfx::pixel
