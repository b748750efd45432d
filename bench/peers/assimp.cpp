/*
 * Counts the faces Assimp reads from a file or, without NUPPELIKO_BENCH_ASSIMP, offers stubs that
 * give the reason and -1.
 */
#include "peers/peers.h"

#ifdef NUPPELIKO_BENCH_ASSIMP

#include <assimp/scene.h>
#include <assimp/Importer.hpp>

namespace peers {

std::string assimpMissing() {
    return {};
}

long assimpReadFile(const std::string& path) {
    // The importer owns the scene and frees it on return, so only the count leaves.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene) {
        return -1;
    }
    long faces = 0;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        faces += scene->mMeshes[i]->mNumFaces;
    }
    return faces;
}

}  // namespace peers

#else

namespace peers {

std::string assimpMissing() {
    return "libassimp-dev was absent when the benchmarks were configured";
}
long assimpReadFile(const std::string&) {
    return -1;
}

}  // namespace peers

#endif
