#pragma once
// Private to the gfx service: the OpenGL ES 3 device (the API WebGL 2 has). It draws the
// fixed-function states the engine sets with shader programs (gles_shaders.cpp) whose uniforms,
// like the GL states of the compatibility-profile device, are sent by difference against what
// the program last had. Indexed draws add the base vertex by moving the vertex
// arrays' start, since OpenGL ES 3.0 draws no base vertex.

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gl_device_base.h"
#include "platform/gfx/gles_uniforms.h"

namespace gfx {

class GlesDevice : public GlDeviceBase {
  public:
    using GlDeviceBase::GlDeviceBase;
    ~GlesDevice() override;
    // Builds the back buffer and the program; false with `error` (with the compiler's log).
    bool start(std::string& error);

  private:
    // The program's uniforms.
    struct Locations {
        int projection, modelview, normalMatrix;
        int lighting, normalize, localViewer, vertexSpecular, sceneAmbient;
        int lightCount, lightPosition, lightSpot, lightAttenuation, lightAmbient, lightDiffuse,
            lightSpecular;
        int materialDiffuse, materialAmbient, materialSpecular, materialEmissive, materialPower;
        int texGen, textureMatrix;
        int alphaRef;
    };
    // One program per setup of the stages, made when first drawn with (the engine uses a
    // handful), with the uniforms it was last sent: uniforms belong to their program.
    struct Program {
        gles::Stages stages;
        unsigned name = 0;
        Locations locations{};
        gles::Uniforms sent;
        bool sentOnce = false;
    };

    bool prepareDraw(std::uint32_t baseVertex, std::uint32_t firstVertex,
                     std::uint32_t vertexCount) override;
    void drawElements(unsigned mode, std::uint32_t count, std::uint32_t startIndex) override;
    const void* texelsToSend(const GlTexture& texture, std::uint32_t level, std::uint32_t firstRow,
                             std::uint32_t rowCount, gl::TextureFormat& format) override;
    void sendDepthRange(float nearZ, float farZ) override;
    void sendClearDepth(float z) override;

    bool sendVertexArrays(std::uint32_t baseVertex, std::uint32_t firstVertex,
                          std::uint32_t vertexCount);
    // Makes the program for `stages` current, making it first if need be; false with `error`
    // when the driver refuses it.
    bool useProgram(const gles::Stages& stages, std::string& error);
    bool makeProgram(const gles::Stages& stages, std::string& error);
    void sendUniforms();

    std::vector<Program> programs;
    std::size_t currentProgram = ~std::size_t{0};
    gles::Uniforms wanted;
    gles::Stages wantedStages;
    std::vector<std::uint8_t> texels;  // a band of a texture level converted to the ES formats
};

}  // namespace gfx
