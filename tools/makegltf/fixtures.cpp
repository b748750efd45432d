/*
 * Holds the table of standard fixtures and, given a file name, builds the matching document and
 * writes it in the buffer form of its entry.
 */
#include "fixtures.h"

#include <array>
#include <cstring>

namespace makegltf {

std::span<const Fixture> standardFixtures() {
    // Static, because the returned span points into the array and outlives this call.
    static constexpr std::array<Fixture, 9> kFixtures = {{
        {"hierarchy.gltf", BufferForm::BinFile, hierarchyDocument},
        {"skinned_strip.gltf", BufferForm::BinFile, skinnedStripDocument},
        {"morph.gltf", BufferForm::BinFile, morphDocument},
        {"mirrored.gltf", BufferForm::BinFile, mirroredDocument},
        {"masked_quad.glb", BufferForm::Glb, maskedQuadDocument},
        {"blended_quad.gltf", BufferForm::DataUri, blendedQuadDocument},
        {"lights.gltf", BufferForm::BinFile, lightsDocument},
        {"cameras.gltf", BufferForm::BinFile, camerasDocument},
        {"strip_fan.gltf", BufferForm::BinFile, stripFanDocument},
    }};
    return kFixtures;
}

WriteResult writeFixture(const std::string& fileName, const std::string& dir) {
    for (const Fixture& fixture : standardFixtures()) {
        if (fileName == fixture.fileName) {
            return writeGltf(fixture.build(), dir + "/" + fileName, fixture.form);
        }
    }
    // An unknown name writes nothing; the result carries the path it would have had and the error
    // text.
    return {dir + "/" + fileName, "no standard fixture is called " + fileName};
}

}  // namespace makegltf
