// Vertex normals: every face's unit normal added to its three corners, then each sum normalised.

#include "io3ds/scene_loader.h"

void computeNormals(Mesh& mesh) {
    std::vector<Vertex>& vertices = mesh.vertices;
    for (Vertex& vertex : vertices) {
        vertex.normal = Vector3{};
    }
    const size_t count = vertices.size();
    for (const Face& face : mesh.faces) {
        if (face.index[0] >= count || face.index[1] >= count || face.index[2] >= count) {
            continue;  // a face naming a vertex that does not exist is never drawn
        }
        Vertex& v0 = vertices[face.index[0]];
        Vertex& v1 = vertices[face.index[1]];
        Vertex& v2 = vertices[face.index[2]];
        const Vector3 n =
            normalized(crossProduct(v1.position - v0.position, v2.position - v0.position));
        v0.normal = v0.normal + n;
        v1.normal = v1.normal + n;
        v2.normal = v2.normal + n;
    }
    for (Vertex& vertex : vertices) {
        vertex.normal = normalized(vertex.normal);
    }
}
