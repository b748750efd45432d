// nuppeliko-makegltf OUT_DIR: writes the standard glTF fixtures (makegltf/fixtures.h) into a
// folder, made when missing.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "fixtures.h"

namespace {

// Makes the output folder, then writes the standard fixtures into it one by one, stopping at the
// first that fails and leaving the earlier ones in place. The exit status is 0 on success or for
// --help, 1 when the folder or a fixture cannot be written, and 2 for wrong arguments.
const char* const kUsage =
    "usage: nuppeliko-makegltf OUT_DIR\n"
    "Writes the glTF 2.0 test scenes of the project into OUT_DIR (made when missing). They are\n"
    "hierarchy.gltf, skinned_strip.gltf, morph.gltf, mirrored.gltf, masked_quad.glb,\n"
    "blended_quad.gltf, lights.gltf, cameras.gltf and strip_fan.gltf, with .bin files beside\n"
    "them; tools/makegltf/fixtures.h describes what each holds.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The dash test stops a mistyped option from becoming a folder name.
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    // A folder that already exists is no error, so the tool can be run again on it.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "nuppeliko-makegltf: cannot make %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return 1;
    }
    for (const makegltf::Fixture& fixture : makegltf::standardFixtures()) {
        const makegltf::WriteResult written = makegltf::writeFixture(fixture.fileName, dir);
        if (!written) {
            std::fprintf(stderr, "nuppeliko-makegltf: %s\n", written.error.c_str());
            return 1;
        }
    }
    return 0;
}
