// Drawing a scene: the shared buffers filled once, the camera chosen by name, and every frame the
// fixed-function states, up to eight lights, the camera and the materials' batches.

#include <cfloat>
#include <cstring>

#include "core/error_box.h"
#include "scene/scene.h"
#include "scene/scene_textures.h"

using gfx::RenderState;
using gfx::TextureStageState;
using gfx::toValue;

namespace {

// Radians per degree: 90 degrees times this is about 1.5708.
constexpr float kDegrees = 0.017453292f;
// Bytes per vertex, used for the buffer sizes and the stream stride. prepare copies vertices by
// sizeof(Vertex), so the two must agree.
constexpr std::uint32_t kVertexSize = 32;

}  // namespace

// Counts everything first, since the buffers are created at their final size, then fills them in
// one pass. It needs the content that load has read, and calling it again replaces the buffers.
void Scene::prepare(gfx::Device& device) {
    if (format == SceneFormat::Gltf) {
        gltf.prepare(device);
        return;
    }
    std::uint32_t vertexCount = 0;
    std::uint32_t faceCount = 0;
    for (const auto& mesh : content.meshes) {
        vertexCount += static_cast<std::uint32_t>(mesh->vertices.size());
        for (const auto& group : mesh->groups) {
            faceCount += static_cast<std::uint32_t>(group->faces.size());
        }
    }
    const std::uint32_t vertexBytes = kVertexSize * vertexCount;
    // Faces are copied as they are into a buffer of 16-bit indices, and drawFaces starts at 3 *
    // firstFace, so a Face has to be exactly three such indices: 10 faces are 30 indices, or 60
    // bytes.
    const std::uint32_t indexBytes = static_cast<std::uint32_t>(sizeof(Face)) * faceCount;
    vertexBuffer = device.createVertexBuffer(vertexBytes, gfx::kUsageWriteOnly, gfx::kFvfMesh,
                                             gfx::Pool::Default);
    backVertexBuffer = device.createVertexBuffer(vertexBytes, gfx::kUsageWriteOnly, gfx::kFvfMesh,
                                                 gfx::Pool::Default);
    indexBuffer = device.createIndexBuffer(indexBytes, gfx::kUsageWriteOnly, gfx::Format::Index16,
                                           gfx::Pool::Default);
    void* front = nullptr;
    void* back = nullptr;
    void* indices = nullptr;
    // The conditions run from left to right and stop at the first failure. A lock that fails first
    // releases those taken before it, and the comma expression then yields false. If the index
    // buffer cannot be locked, both vertex buffers are unlocked again, so none is still locked
    // when it is released below.
    const bool locked =
        vertexBuffer && backVertexBuffer && indexBuffer &&
        vertexBuffer->lock(0, vertexBytes, &front) &&
        (backVertexBuffer->lock(0, vertexBytes, &back) || (vertexBuffer->unlock(), false)) &&
        (indexBuffer->lock(0, indexBytes, &indices) ||
         (vertexBuffer->unlock(), backVertexBuffer->unlock(), false));
    if (!locked) {
        // An empty scene (no vertices or no faces): nothing will be drawn, and no buffer is left
        // half made.
        vertexBuffer.reset();
        backVertexBuffer.reset();
        indexBuffer.reset();
        return;
    }
    auto* frontVertices = static_cast<Vertex*>(front);
    auto* backVertices = static_cast<Vertex*>(back);
    auto* faces = static_cast<Face*>(indices);
    // Same walk as in buildBatches, whose baseVertex and firstFace count on this order.
    for (const auto& mesh : content.meshes) {
        // An empty vector may hand out a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (!mesh->vertices.empty()) {
            std::memcpy(frontVertices, mesh->vertices.data(),
                        mesh->vertices.size() * sizeof(Vertex));
        }
        for (const Vertex& vertex : mesh->vertices) {
            // The back-face copy differs only in its normal and keeps the vertex order, so one
            // index buffer serves both vertex buffers.
            Vertex reversed = vertex;
            reversed.normal = -1.0f * vertex.normal;
            *backVertices++ = reversed;
        }
        frontVertices += mesh->vertices.size();
        for (const auto& group : mesh->groups) {
            if (!group->faces.empty()) {
                std::memcpy(faces, group->faces.data(), group->faces.size() * sizeof(Face));
            }
            faces += group->faces.size();
        }
    }
    vertexBuffer->unlock();
    backVertexBuffer->unlock();
    indexBuffer->unlock();
}

// Looks through both the 3DS materials and the glTF images without asking for the format.
bool Scene::usesTexture(const Texture* texture) const {
    for (const auto& material : renderMaterials) {
        if (material->texture == texture || material->reflectionTexture == texture) {
            return true;
        }
    }
    for (const GltfImage& image : gltf.content.images) {
        if (image.texture == texture) {
            return true;
        }
    }
    return false;
}

bool Scene::findCamera(std::string_view cameraName) {
    if (format == SceneFormat::Gltf) {
        if (gltf.findCamera(cameraName)) {
            return true;
        }
    } else {
        // When several cameras bear the same name, the first in the file's order is taken.
        for (const auto& camera : content.cameras) {
            if (camera->name == cameraName) {
                activeCamera = camera.get();
                return true;
            }
        }
    }
    // A string_view need not end in a 0, so its length is passed along as the precision, which
    // must be an int.
    showError("Could not found the camera named: %.*s", static_cast<int>(cameraName.size()),
              cameraName.data());
    return false;
}

// The states set before the loop hold for the whole scene; those in the loop are set anew for each
// material. setTime has to run first, as the transforms and camera position used here are the ones
// it left behind.
void Scene::render(gfx::Device& device) {
    if (format == SceneFormat::Gltf) {
        gltf.render(device, ambientArgb.value_or(0));
        return;
    }
    device.setRenderState(RenderState::Lighting, 1);
    device.setRenderState(RenderState::SpecularEnable, 1);
    device.setVertexShader(gfx::kFvfMesh);
    device.setRenderState(RenderState::ZEnable, 1);
    device.setRenderState(RenderState::ZWriteEnable, 1);
    // World matrices can hold a scale, which would change the length of the normals and with it
    // the brightness of the lighting.
    device.setRenderState(RenderState::NormalizeNormals, 1);
    device.setRenderState(RenderState::AlphaBlendEnable, 0);

    const std::uint32_t linear = toValue(gfx::TextureFilter::Linear);
    device.setTextureStageState(0, TextureStageState::MipFilter, linear);
    device.setTextureStageState(0, TextureStageState::MinFilter, linear);
    device.setTextureStageState(0, TextureStageState::MagFilter, linear);
    setModulatingStages(device, textures);

    setLights(device);
    // Set only on request and put back to 0 at the end, so that this scene's ambient light does
    // not reach whatever is drawn next.
    if (ambientArgb) {
        device.setRenderState(RenderState::Ambient, *ambientArgb);
    }
    setCamera(device);

    // Materials are drawn in list order, so a blended one mixes with what the materials before it
    // have drawn. The fallback material, if there is one, comes last.
    for (const auto& material : renderMaterials) {
        // Every material sets all the states it depends on, so that nothing of a blended
        // material before it stays in force.
        device.setRenderState(RenderState::AlphaBlendEnable, 0);
        if (material->alphaBlend != 0) {
            device.setRenderState(RenderState::ZWriteEnable, material->depthWrite);
            device.setRenderState(RenderState::AlphaTestEnable, 1);
            // The alpha test is on but lets every pixel pass, so it removes nothing from a blended
            // material.
            device.setRenderState(RenderState::AlphaFunc, toValue(gfx::Compare::Always));
            device.setRenderState(RenderState::SrcBlend, material->srcBlend);
            device.setRenderState(RenderState::DestBlend, material->destBlend);
            device.setRenderState(RenderState::AlphaBlendEnable, material->alphaBlend);
        } else {
            device.setRenderState(RenderState::ZWriteEnable, 1);
            device.setRenderState(RenderState::AlphaTestEnable, 0);
        }
        device.setTextureStageState(0, TextureStageState::ColorOp, material->colorOp);
        device.setMaterial(material->deviceMaterial);
        bindTexture(textures, 0, material->texture);
        for (const DrawBatch& batch : material->batches) {
            drawBatch(device, batch, material->twoSided);
            // The reflection goes on top of each batch straight after it. The next batch of this
            // material relies on drawReflection putting the material's states back, since they are
            // set only once, before this loop.
            if (material->reflectionTexture) {
                drawReflection(device, *material, batch);
            }
        }
    }

    device.setRenderState(RenderState::NormalizeNormals, 0);
    device.setRenderState(RenderState::AlphaTestEnable, 0);
    device.setRenderState(RenderState::FogEnable, 0);
    if (ambientArgb) {
        device.setRenderState(RenderState::Ambient, 0);
    }
}

void Scene::setLights(gfx::Device& device) {
    // All lights go off first, otherwise those left on by an earlier call with more lights would
    // still shine.
    for (std::uint32_t i = 0; i < gfx::kMaxLights; ++i) {
        device.lightEnable(i, false);
    }
    std::uint32_t index = 0;
    for (const auto& source : content.lights) {
        // Lights past the limit are dropped in file order, whatever their distance or strength.
        if (index == gfx::kMaxLights) {
            break;  // the device has eight
        }
        gfx::Light light;
        light.type = gfx::LightType::Point;
        light.diffuse = {source->color.red, source->color.green, source->color.blue, 1.0f};
        light.specular = {1.0f, 1.0f, 1.0f, 1.0f};
        light.ambient = {0.2f, 0.2f, 0.2f, 0.2f};
        light.position = toGfx(source->position);
        light.range = FLT_MAX;
        // Also keeps the division away from zero. An inner range of 10 gives a linear factor of
        // 0.005, so the linear term reaches 1 at distance 200, twenty times the range.
        if (source->innerRange != 0.0f) {
            light.attenuation1 = (1.0f / source->innerRange) * 0.05f;
        } else {
            light.attenuation0 = 1.0f;  // no range given: not attenuated rather than dark
        }
        if (source->spot) {
            // A spot shines from its position towards its target, inside its cones.
            const Vector3 target =
                source->spotTargetNode ? source->spotTargetNode->position : source->spotPosition;
            gfx::Vector3 direction = gfx::normalize(toGfx(target - source->position));
            // A target at the light's own position gives no direction to shine in; such a spot
            // points straight down, y being up.
            if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) {
                direction = {0.0f, -1.0f, 0.0f};
            }
            light.type = gfx::LightType::Spot;
            light.direction = direction;
            // The cone angles are held in degrees and the device takes radians: a hotspot of 45
            // becomes about 0.785. Theta is the inner, fully lit cone and phi the outer edge of
            // the light.
            light.theta = source->hotspot * kDegrees;
            light.phi = source->falloff * kDegrees;
            light.falloff = 1.0f;
        }
        device.setLight(index, light);
        device.lightEnable(index, true);
        ++index;
    }
}

void Scene::setCamera(gfx::Device& device) {
    // Without a chosen camera the device keeps the view and projection it already has.
    if (!activeCamera) {
        return;
    }
    const gfx::Viewport viewport = device.viewport();
    // A viewport of 800 x 600 gives about 1.333; one without height counts as square instead of
    // dividing by zero.
    const float aspect = viewport.height != 0 ? static_cast<float>(viewport.width) /
                                                    static_cast<float>(viewport.height)
                                              : 1.0f;
    const Matrix roll = gfx::rotationZ(activeCamera->roll * kDegrees);
    // Row 1 of the rotation is where it takes the y axis, so a roll of 0 gives the plain up vector
    // (0, 1, 0).
    const gfx::Vector3 up{roll.m[1][0], roll.m[1][1], roll.m[1][2]};
    // The clip distances are in scene units. As load scales the file by 0.1, near 1 and far 1000
    // stand for 10 and 10000 units of the 3DS file.
    const Matrix projection =
        gfx::perspectiveFovLH(activeCamera->fov * kDegrees, aspect, 1.0f, 1000.0f);
    // Without a target node the camera looks at its target point from the file.
    const Vector3 at =
        activeCamera->targetNode ? activeCamera->targetNode->position : activeCamera->target;
    const Matrix view = gfx::lookAtLH(toGfx(activeCamera->position), toGfx(at), up);
    device.setTransform(gfx::TransformState::Projection, projection);
    device.setTransform(gfx::TransformState::View, view);
}

void Scene::drawBatch(gfx::Device& device, const DrawBatch& batch, bool twoSided) {
    // The buffers are missing before prepare has run, and after it found nothing to draw or could
    // not make them.
    if (batch.faceCount == 0 || !vertexBuffer || !backVertexBuffer || !indexBuffer) {
        return;
    }
    drawFaces(device, batch, batch.mesh->transform, twoSided);
    // A mesh placed more than once is drawn again under each copy's transform, moved by the
    // difference of the pivots since its vertices are stored relative to its own.
    for (const MeshInstance* copy : batch.mesh->copies) {
        // Suppose the mesh's pivot is at x = 5 and the copy's at x = 2. A vertex at x = 6 is
        // stored as 1; the shift of 3 makes it 4, which is its place relative to the copy's pivot.
        // The translation is the left factor because it must act before the copy's transform.
        const Vector3 shift = batch.mesh->pivot - copy->pivot;
        drawFaces(device, batch,
                  gfx::multiply(gfx::translation(shift.x, shift.y, shift.z), copy->transform),
                  twoSided);
    }
}

void Scene::drawFaces(gfx::Device& device, const DrawBatch& batch, const Matrix& world,
                      bool twoSided) {
    device.setTransform(gfx::TransformState::World, world);
    // The base vertex is added to each index, so a group's faces can count from their own mesh:
    // index 3 with base 100 reads vertex 103. The 16-bit indices therefore limit the vertices of
    // one mesh, not those of the scene.
    device.setIndices(indexBuffer.get(), batch.baseVertex);
    const auto triangles = gfx::PrimitiveType::TriangleList;
    // A world matrix that mirrors (a negative scale key) turns every triangle's winding on
    // screen: the other side is culled, so the mesh is still seen from outside. Its normals
    // mirror with it and keep pointing out.
    const bool mirrored = gfx::mirrors(world);
    const auto frontCull = toValue(mirrored ? gfx::Cull::Clockwise : gfx::Cull::CounterClockwise);
    const auto backCull = toValue(mirrored ? gfx::Cull::CounterClockwise : gfx::Cull::Clockwise);
    // Each pass culls the side the other one draws. The back faces go first, so that the front
    // faces of a blended material mix over them.
    if (twoSided) {
        // The back faces, lit through the reversed normals.
        device.setRenderState(RenderState::CullMode, backCull);
        device.setStreamSource(0, backVertexBuffer.get(), kVertexSize);
        device.drawIndexedPrimitive(triangles, 0, batch.vertexCount, 3 * batch.firstFace,
                                    batch.faceCount);
    }
    device.setRenderState(RenderState::CullMode, frontCull);
    device.setStreamSource(0, vertexBuffer.get(), kVertexSize);
    // Faces become indices here: firstFace 10 starts at index 30. The vertex range starts at 0
    // because it is relative to the base vertex given to setIndices.
    device.drawIndexedPrimitive(triangles, 0, batch.vertexCount, 3 * batch.firstFace,
                                batch.faceCount);
}

// An additive second pass whose texture coordinates come from the camera-space reflection
// vector, scaled by 0.4 and moved to the middle of the map.
void Scene::drawReflection(gfx::Device& device, const RenderMaterial& material,
                           const DrawBatch& batch) {
    // Starts from all zeros, so the z of the reflection vector has no influence. The result is u =
    // 0.4x + 0.5 and v = -0.4y - 0.5: x = 1 gives u = 0.9, and y = 0 gives v = -0.5, which is the
    // middle of a repeating map.
    Matrix reflection{};
    reflection.m[0][0] = 0.4f;
    reflection.m[1][1] = -0.4f;
    reflection.m[3][0] = 0.5f;
    reflection.m[3][1] = -0.5f;
    reflection.m[3][3] = 1.0f;
    device.setTransform(gfx::TransformState::Texture0, reflection);
    // These two stage states are not part of the material, so their values are read from the
    // device in order to be put back after the pass.
    const std::uint32_t savedFlags =
        device.textureStageState(0, TextureStageState::TextureTransformFlags);
    const std::uint32_t savedIndex = device.textureStageState(0, TextureStageState::TexCoordIndex);
    device.setTextureStageState(0, TextureStageState::TextureTransformFlags,
                                toValue(gfx::TextureTransform::Count2));
    device.setTextureStageState(0, TextureStageState::TexCoordIndex,
                                gfx::kTexCoordCameraSpaceReflectionVector);

    // One and One add the reflection to the colours already there, so it can only brighten the
    // batch, and black parts of the map leave it unchanged.
    device.setRenderState(RenderState::AlphaBlendEnable, 1);
    device.setRenderState(RenderState::SrcBlend, toValue(gfx::Blend::One));
    device.setRenderState(RenderState::DestBlend, toValue(gfx::Blend::One));
    device.setTextureStageState(0, TextureStageState::ColorOp, toValue(gfx::TextureOp::SelectArg1));
    bindTexture(textures, 0, material.reflectionTexture);
    // Goes through drawBatch again so that the copies and both sides get the reflection under
    // exactly the same transforms as in the first pass.
    drawBatch(device, batch, material.twoSided);

    // Back to what render set for this material. For an opaque one alphaBlend is 0, which turns
    // the blending off again before its next batch.
    device.setRenderState(RenderState::SrcBlend, material.srcBlend);
    device.setRenderState(RenderState::DestBlend, material.destBlend);
    device.setRenderState(RenderState::AlphaBlendEnable, material.alphaBlend);
    device.setTextureStageState(0, TextureStageState::ColorOp, material.colorOp);
    bindTexture(textures, 0, material.texture);

    // Without this, later draws would go on taking their texture coordinates from the reflection
    // vector instead of from the vertices.
    device.setTextureStageState(0, TextureStageState::TextureTransformFlags, savedFlags);
    device.setTextureStageState(0, TextureStageState::TexCoordIndex, savedIndex);
}
