#pragma once
// Private to the gfx service: the OpenGL ES 3 device (the API WebGL 2 has). It draws the
// fixed-function states the engine sets with shader programs (gles_shaders.cpp) whose uniforms,
// like the GL states of the compatibility-profile device, are sent by difference against what
// the program last had; draws lit per pixel use one more program (pixel_program.h), made at the
// start. Indexed draws add the base vertex by moving the vertex arrays' start, since OpenGL ES
// 3.0 draws no base vertex.

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gl_device_base.h"
#include "platform/gfx/gles_uniforms.h"
#include "platform/gfx/pixel_program.h"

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
    void drawElements(unsigned mode, std::uint32_t count, unsigned indexType,
                      std::uintptr_t offset) override;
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
    // A draw lit per pixel (PixelLighting): its program, uniforms and stage-0 texture.
    void sendPixelLighting();

    // currentProgram's value while the per-pixel program is the current one.
    static constexpr std::size_t kPixelProgram = ~std::size_t{0} - 1;

    std::vector<Program> programs;
    pixel::Program pixelProgram;
    pixel::Uniforms wantedPixel;
    std::size_t currentProgram = ~std::size_t{0};
    gles::Uniforms wanted;
    gles::Stages wantedStages;
    std::vector<std::uint8_t> texels;  // a band of a texture level converted to the ES formats
};

}  // namespace gfx
