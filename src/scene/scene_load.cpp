// Loading a scene: the 3DS import, then one render material per material and the draw batches
// that address the shared buffers.

#include "core/log.h"
#include "io3ds/load_3ds.h"
#include "scene/scene.h"
#include "scene/scene_textures.h"

// This body runs before the members are destroyed, so the batches go while the meshes and groups
// they point to in content still exist. The textures are not freed here, as the resource cache
// owns them.
Scene::~Scene() {
    vertexBuffer.reset();
    backVertexBuffer.reset();
    indexBuffer.reset();
    renderMaterials.clear();
}

// The order of the steps matters: the render materials look up their textures through `textures`,
// and the batches are put into render materials that must already exist.
bool Scene::load(std::string_view fileName, ResourceCache& cache) {
    std::string path = folder;
    // No separator is added: folder "tavara//" and "scene.3ds" give "tavara//scene.3ds".
    path += fileName;
    textures = &cache;
    if (isGltfName(fileName)) {
        return loadGltfFile(path, fileName, cache);
    }
    if (!load3ds(content, path, 0.1f, cache)) {
        Log::write("3DSn lataaminen kusi!\n");
        return false;
    }
    Log::write("3DS-data ladattiin onnistuneesti \n");
    name = fileName;
    buildRenderMaterials();
    buildBatches();
    prepareEvaluation();
    return true;
}

namespace {

// The factor dims only the colour: red 0.5 with factor 0.5 gives 0.25, while alpha is passed
// through as it is.
gfx::ColorValue rgbWithAlpha(const Color4& color, float alpha, float factor = 1.0f) {
    return {color.red * factor, color.green * factor, color.blue * factor, alpha};
}

}  // namespace

// Makes one render material per material of the file, in the same order, because buildBatches
// finds them by the file's material index.
void Scene::buildRenderMaterials() {
    for (const auto& m : content.materials) {
        auto r = std::make_unique<RenderMaterial>();
        if (!m->opacityMap.empty()) {
            if (m->textureMap.empty()) {
                // The opacity map is the texture; its colour is not shown.
                r->colorOp = gfx::toValue(gfx::TextureOp::SelectArg2);
            }
            r->alphaBlend = 1;
        } else if (m->transparency != 0.0f) {
            r->alphaBlend = 1;
        }
        // Comes after the opacity choice and overrides it: the source, weighted by its alpha, is
        // added to what is already on screen.
        if (m->additive) {
            r->srcBlend = gfx::toValue(gfx::Blend::SrcAlpha);
            r->destBlend = gfx::toValue(gfx::Blend::One);
            r->alphaBlend = 1;
        }
        r->twoSided = m->twoSided;
        // Transparency 0.25 becomes alpha 0.75.
        const float alpha = 1.0f - m->transparency;
        r->deviceMaterial.diffuse = rgbWithAlpha(m->diffuse, alpha);
        r->deviceMaterial.ambient = rgbWithAlpha(m->ambient, alpha);
        r->deviceMaterial.specular = rgbWithAlpha(m->specular, alpha, m->shininessStrength);
        r->deviceMaterial.emissive = {0.0f, 0.0f, 0.0f, alpha};
        r->deviceMaterial.power = m->shininess * 100.0f;
        // The texture map has precedence; the opacity map is bound only when there is no texture
        // map.
        if (!m->textureMap.empty()) {
            r->texture = findTexture(*textures, m->textureMap);
        } else if (!m->opacityMap.empty()) {
            r->texture = findTexture(*textures, m->opacityMap);
        }
        if (!m->reflectionMap.empty()) {
            r->reflectionTexture = findTexture(*textures, m->reflectionMap);
        }
        renderMaterials.push_back(std::move(r));
    }
}

// Numbers vertices and faces by walking meshes and groups in the order in which prepare copies
// them; the two walks must stay alike. After a mesh of 100 vertices whose groups have 10 and 20
// faces, the next mesh starts at vertex 100 and face 30.
void Scene::buildBatches() {
    const size_t materialCount = content.materials.size();
    std::uint32_t vertexOffset = 0;
    std::uint32_t faceOffset = 0;
    for (const auto& mesh : content.meshes) {
        for (const auto& group : mesh->groups) {
            const auto index = static_cast<size_t>(group->materialIndex);
            // The size test lets the fallback be made once: it is added at index materialCount,
            // and later groups without a material share it. A negative index becomes a huge one
            // through the cast and ends up here too.
            if (index >= materialCount && renderMaterials.size() == materialCount) {
                // Groups that name no material of the file: opaque white, no texture.
                auto fallback = std::make_unique<RenderMaterial>();
                fallback->deviceMaterial.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
                fallback->deviceMaterial.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
                fallback->deviceMaterial.specular = {0.0f, 0.0f, 0.0f, 1.0f};
                fallback->deviceMaterial.emissive = {0.0f, 0.0f, 0.0f, 1.0f};
                renderMaterials.push_back(std::move(fallback));
            }
            RenderMaterial& material =
                *renderMaterials[index < materialCount ? index : materialCount];
            const auto faceCount = static_cast<std::uint32_t>(group->faces.size());
            material.batches.push_back(
                DrawBatch{group.get(), mesh.get(), vertexOffset, faceOffset, faceCount,
                          static_cast<std::uint32_t>(mesh->vertices.size())});
            faceOffset += faceCount;
        }
        // Moves on once per mesh, not per group, since all groups of a mesh index the same
        // vertices.
        vertexOffset += static_cast<std::uint32_t>(mesh->vertices.size());
    }
}
