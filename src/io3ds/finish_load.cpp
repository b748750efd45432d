// The pass after the walk: textures, mesh matrices and mirrored meshes, group faces, pivots and
// normals, light ranges, camera and spot targets, the end frame and the node hierarchy.

#include <unordered_map>

#include "io3ds/hierarchy.h"
#include "io3ds/scene_loader.h"

bool SceneLoader::finishLoad() {
    if (!loadTextures()) {
        return false;
    }
    // Without keyframer nodes the vertices stay where the file has them, in world space.
    if (nodeHeaderRead) {
        applyMeshMatrices();
    }
    dropFacesWithoutVertices();
    for (const auto& mesh : content.meshes) {
        for (Vertex& vertex : mesh->vertices) {
            vertex.position = vertex.position - mesh->pivot;
        }
        computeNormals(*mesh);
    }
    for (const auto& light : content.lights) {
        light->innerRange *= scale;
        light->outerRange *= scale;
        light->range = light->innerRange;
    }
    linkTargets();
    if (!nodeHeaderRead) {
        placeFromEditorData();
    }
    // Without a segment the animation lasts until its last key.
    if (!segmentRead) {
        content.endFrame = lastKeyFrame;
    }
    content.nodes = linkHierarchy(allNodes);
    return true;
}

namespace {

void reverseWinding(std::vector<Face>& faces) {
    for (Face& face : faces) {
        std::swap(face.index[0], face.index[2]);
    }
}

}  // namespace

// Matrix k of a mesh brings the vertices read before it into the object's frame, after the
// matrices before it: vertex i goes through every matrix read after it, in order. A mesh whose
// matrices mirror it (an odd number of negative determinants) would be inside out in its own
// frame, so its winding is reversed: front faces stay front and normals point out. A node matrix
// that mirrors it again is dealt with where it is drawn.
void SceneLoader::applyMeshMatrices() {
    // A mesh's matrices follow one another in the list: a matrix chunk applies to the mesh read
    // last, and no mesh is read again once another has begun.
    for (size_t begin = 0; begin < meshMatrices.size();) {
        Mesh& mesh = *meshMatrices[begin].mesh;
        size_t end = begin + 1;
        while (end < meshMatrices.size() && meshMatrices[end].mesh == &mesh) {
            ++end;
        }
        bool mirrored = false;
        Matrix combined = meshMatrices[end - 1].inverse;
        for (size_t k = end; k-- > begin;) {
            const MeshMatrix& matrix = meshMatrices[k];
            if (k + 1 < end) {
                combined = gfx::multiply(matrix.inverse, combined);
            }
            mirrored = mirrored != matrix.mirrors;
            const size_t from = k > begin ? meshMatrices[k - 1].vertexCount : 0;
            for (size_t i = from; i < matrix.vertexCount; ++i) {
                Vertex& vertex = mesh.vertices[i];
                vertex.position = transformPoint(vertex.position, combined);
            }
        }
        if (mirrored) {
            reverseWinding(mesh.faces);
            for (const auto& group : mesh.groups) {
                reverseWinding(group->faces);
            }
        }
        begin = end;
    }
}

// Groups may come before the vertices in a mesh chunk: their faces are checked once the mesh is
// complete. A face whose corners name no vertex is not drawn.
void SceneLoader::dropFacesWithoutVertices() {
    for (const auto& mesh : content.meshes) {
        const size_t count = mesh->vertices.size();
        for (const auto& group : mesh->groups) {
            std::erase_if(group->faces, [count](const Face& face) {
                return face.index[0] >= count || face.index[1] >= count || face.index[2] >= count;
            });
        }
    }
}

// A camera's target node and a spotlight's are the last target node of the same name.
void SceneLoader::linkTargets() {
    if (content.cameras.empty() && content.lights.empty()) {
        return;
    }
    std::unordered_map<std::string_view, SceneNode*> cameraTargets;
    for (const auto& target : content.cameraTargets) {
        cameraTargets[target->name] = target.get();
    }
    for (const auto& camera : content.cameras) {
        const auto found = cameraTargets.find(camera->name);
        if (found != cameraTargets.end()) {
            camera->targetNode = found->second;
        }
    }
    std::unordered_map<std::string_view, SceneNode*> spotTargets;
    for (const auto& target : content.spotTargets) {
        spotTargets[target->name] = target.get();
    }
    for (const auto& light : content.lights) {
        const auto found = light->spot ? spotTargets.find(light->name) : spotTargets.end();
        if (found != spotTargets.end()) {
            light->spotTargetNode = found->second;
        }
    }
}
