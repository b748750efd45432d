/*
 * Builds the chunks of a 3DS scene from plain description structs: materials, meshes, lights,
 * cameras and keyframer nodes with their tracks. Each function returns a finished Chunk, which the
 * caller nests in another and finally passes to mainChunk. Optional fields that are not set leave
 * their chunk out altogether. Values are written as given, without checking that names, indices or
 * counts agree with each other.
 */
#include "make3ds/scene_chunks.h"

namespace make3ds {

using namespace chunk_id;

namespace {

// Returns the chunk it was given, so that more data can be chained behind the 12 bytes written
// here.
Chunk& xyz(Chunk& chunk, const Xyz& v) {
    return chunk.floats({v[0], v[1], v[2]});
}

// The name comes before the object's chunk: for a camera named Cam that is 6 bytes of header, 4 of
// name and then the 38-byte camera chunk, 48 in all.
Chunk named(const std::string& name, const Chunk& object) {
    Chunk chunk(kNamedObject);
    chunk.str(name).add(object);
    return chunk;
}

}  // namespace

Chunk mainChunk(const std::vector<Chunk>& children) {
    Chunk main(kMain);
    for (const Chunk& child : children) {
        main.add(child);
    }
    return main;
}

Chunk colorFloat(Rgb rgb) {
    // The chain returns a reference to the temporary chunk; returning by value copies it before
    // the temporary ends.
    return Chunk(kColorFloat).floats({rgb[0], rgb[1], rgb[2]});
}

Chunk colorBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Chunk(kColor24).u8(r).u8(g).u8(b);
}

Chunk percentInt(std::int16_t percent) {
    return Chunk(kPercentInt).s16(percent);
}

Chunk percentFloat(float percent) {
    return Chunk(kPercentFloat).f32(percent);
}

Chunk material(const MaterialDesc& desc) {
    Chunk entry(kMaterial);
    entry.add(Chunk(kMaterialName).str(desc.name));
    // The table pairs each chunk id with a pointer to its optional, so *color asks whether a value
    // is set and **color reads it. A colour of all zeros is still written, because only presence
    // counts.
    const std::pair<std::uint16_t, const std::optional<Rgb>*> colors[] = {
        {kAmbient, &desc.ambient}, {kDiffuse, &desc.diffuse}, {kSpecular, &desc.specular}};
    for (const auto& [id, color] : colors) {
        if (*color) {
            entry.add(Chunk(id).add(colorFloat(**color)));
        }
    }
    const std::pair<std::uint16_t, const std::optional<std::int16_t>*> percents[] = {
        {kShininess, &desc.shininess},
        {kShininessStrength, &desc.shininessStrength},
        {kTransparency, &desc.transparency}};
    for (const auto& [id, percent] : percents) {
        if (*percent) {
            entry.add(Chunk(id).add(percentInt(**percent)));
        }
    }
    if (desc.twoSided) {
        // The chunk has no data; being there is what sets the flag.
        entry.add(Chunk(kTwoSided));
    }
    if (desc.additive) {
        entry.add(Chunk(kAdditive));
    }
    const std::pair<std::uint16_t, const std::optional<std::string>*> maps[] = {
        {kTextureMap, &desc.textureMap},
        {kOpacityMap, &desc.opacityMap},
        {kReflectionMap, &desc.reflectionMap}};
    for (const auto& [id, map] : maps) {
        if (*map) {
            Chunk chunk(id);
            chunk.add(percentInt(100));
            // A map that is set to an empty name still gets its chunk with the percentage, but
            // without a name chunk inside.
            if (!(*map)->empty()) {
                chunk.add(Chunk(kMapName).str(**map));
            }
            entry.add(chunk);
        }
    }
    return entry;
}

Chunk meshObject(const MeshDesc& desc) {
    Chunk mesh(kTriangleMesh);
    Chunk points(kVertexList);
    // Counts are 16 bits wide, here and in the lists below, so a list must not hold more than
    // 65535 entries or the count no longer matches the data.
    points.u16(static_cast<std::uint16_t>(desc.vertices.size()));
    for (const Xyz& v : desc.vertices) {
        xyz(points, v);
    }
    mesh.add(points);
    Chunk faces(kFaceList);
    faces.u16(static_cast<std::uint16_t>(desc.faces.size()));
    for (const auto& f : desc.faces) {
        // Each face takes four 16-bit words: three vertex indices and a last word that is always
        // 0.
        faces.u16(f[0]).u16(f[1]).u16(f[2]).u16(0);
    }
    // Groups are sub-chunks of the face list and follow its face records. Their numbers are
    // indices into desc.faces.
    for (const auto& [name, list] : desc.groups) {
        Chunk group(kMaterialGroup);
        group.str(name).u16(static_cast<std::uint16_t>(list.size()));
        for (std::uint16_t f : list) {
            group.u16(f);
        }
        faces.add(group);
    }
    // Added only now, since add copies the bytes and would miss groups appended later.
    mesh.add(faces);
    if (!desc.uv.empty()) {
        Chunk uv(kMappingCoords);
        uv.u16(static_cast<std::uint16_t>(desc.uv.size()));
        for (const auto& c : desc.uv) {
            uv.floats({c[0], c[1]});
        }
        mesh.add(uv);
    }
    if (desc.matrix) {
        Chunk matrix(kMeshMatrix);
        for (float value : *desc.matrix) {
            matrix.f32(value);
        }
        mesh.add(matrix);
    }
    return named(desc.name, mesh);
}

// Makes a cube with edges of twice half around center. Each side gets four vertices of its own, 24
// in all, so that the texture coordinates can run from 0 to 1 on every side. All 12 faces go into
// one material group.
MeshDesc box(const std::string& name, float half, const std::string& materialName, Xyz center) {
    const float h = half;
    const Xyz corners[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                            {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Corners are listed counter-clockwise as seen from outside the box. The split into two
    // triangles below keeps that direction, so reordering a row would turn its side inwards.
    const int sides[6][4] = {{0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5},
                             {3, 0, 4, 7}, {4, 5, 6, 7}, {3, 2, 1, 0}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    MeshDesc desc{.name = name};
    std::vector<std::uint16_t> all;
    for (const auto& side : sides) {
        // The third side starts at vertex 8: its faces are 8, 9, 10 and 8, 10, 11, and they enter
        // the group as faces 4 and 5.
        const auto first = static_cast<std::uint16_t>(desc.vertices.size());
        for (int i = 0; i < 4; ++i) {
            const Xyz& c = corners[side[i]];
            desc.vertices.push_back({c[0] + center[0], c[1] + center[1], c[2] + center[2]});
            desc.uv.push_back({uv[i][0], uv[i][1]});
        }
        desc.faces.push_back(
            {first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
        desc.faces.push_back(
            {first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
        all.push_back(static_cast<std::uint16_t>(desc.faces.size() - 2));
        all.push_back(static_cast<std::uint16_t>(desc.faces.size() - 1));
    }
    desc.groups.push_back({materialName, all});
    return desc;
}

Chunk lightObject(const LightDesc& desc) {
    Chunk light(kLight);
    xyz(light, desc.position);
    if (desc.color) {
        light.add(colorFloat(*desc.color));
    }
    // hotspot and falloff are written only together with a spot target; without one they are
    // ignored.
    if (desc.spotTarget) {
        Chunk spot(kSpotlight);
        xyz(spot, *desc.spotTarget).floats({desc.hotspot, desc.falloff});
        light.add(spot);
    }
    const std::pair<std::uint16_t, const std::optional<float>*> values[] = {
        {kInnerRange, &desc.innerRange},
        {kOuterRange, &desc.outerRange},
        {kMultiplier, &desc.multiplier}};
    for (const auto& [id, value] : values) {
        if (*value) {
            light.add(Chunk(id).f32(**value));
        }
    }
    return named(desc.name, light);
}

Chunk cameraObject(const CameraDesc& desc) {
    Chunk camera(kCamera);
    xyz(camera, desc.position);
    xyz(camera, desc.target).floats({desc.bank, desc.lens});
    return named(desc.name, camera);
}

Chunk segment(std::int32_t start, std::int32_t end) {
    return Chunk(kSegment).s32(start).s32(end);
}

// Writes 14 bytes of track header and then the keys. One key with three values and no spline data
// adds 4 + 2 + 12 bytes, which makes a chunk of 38 with its header. Passing count overrides the
// number stored, but not the keys written. The spline values must fit splineFlags, as nothing here
// compares them.
Chunk track(std::uint16_t id, const std::vector<Key>& keys, std::uint16_t flags,
            std::optional<std::uint32_t> count) {
    Chunk chunk(id);
    chunk.u16(flags).u32(0).u32(0).u32(count ? *count : static_cast<std::uint32_t>(keys.size()));
    for (const Key& key : keys) {
        chunk.u32(key.frame).u16(key.splineFlags);
        for (float value : key.spline) {
            chunk.f32(value);
        }
        for (float value : key.values) {
            chunk.f32(value);
        }
    }
    return chunk;
}

Chunk node(const NodeDesc& desc) {
    Chunk chunk(desc.tag);
    if (desc.id) {
        chunk.add(Chunk(kNodeId).s16(*desc.id));
    }
    // The parent is signed and stored as its 16-bit pattern, so -1 becomes FF FF.
    chunk.add(Chunk(kNodeHeader).str(desc.name).u16(0).u16(0).s16(desc.parent));
    if (desc.instance) {
        chunk.add(Chunk(kInstanceName).str(*desc.instance));
    }
    if (desc.pivot) {
        Chunk pivot(kPivot);
        xyz(pivot, *desc.pivot);
        chunk.add(pivot);
    }
    for (const Chunk& t : desc.tracks) {
        chunk.add(t);
    }
    return chunk;
}

}  // namespace make3ds
