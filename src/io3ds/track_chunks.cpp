// Keyframer tracks (0xB020 to 0xB024): the track and key headers and the five kinds of key.

#include <bit>
#include <cstring>

#include "core/log.h"
#include "io3ds/scene_loader.h"

namespace {

// The spline fields in the order of their flag bits.
float* splineFields(SceneLoader::KeyHeader& header, int bit) {
    float* fields[5] = {&header.tension, &header.continuity, &header.bias, &header.easeTo,
                        &header.easeFrom};
    return bit < 5 ? fields[bit] : nullptr;
}

// One float per set flag bit, lowest first, after the flags; bits above the five fields carry a
// float that is skipped. `bytes` holds them all.
SceneLoader::KeyHeader decodeKeyHeader(std::uint16_t splineFlags, const unsigned char* bytes) {
    SceneLoader::KeyHeader header;
    for (unsigned bits = splineFlags; bits != 0; bits &= bits - 1) {
        if (float* field = splineFields(header, std::countr_zero(bits))) {
            std::memcpy(field, bytes, 4);
        }
        bytes += 4;
    }
    return header;
}

template <typename Key>
void setSpline(Key& key, float time, const SceneLoader::KeyHeader& header) {
    key.time = time;
    key.tension = header.tension;
    key.continuity = header.continuity;
    key.bias = header.bias;
    key.easeTo = header.easeTo;
    key.easeFrom = header.easeFrom;
}

}  // namespace

SceneLoader::KeyHeader SceneLoader::readKeyHeader() {
    KeyHeader header;
    std::uint16_t splineFlags = 0;
    readValue(splineFlags);
    // Only the set bits, lowest first: most keys have none.
    for (unsigned bits = splineFlags; bits != 0; bits &= bits - 1) {
        float value = 0.0f;
        readValue(value);
        if (float* field = splineFields(header, std::countr_zero(bits))) {
            *field = value;
        }
    }
    return header;
}

std::uint32_t SceneLoader::readTrackHeader(std::uint32_t& flags) {
    std::int16_t trackFlags = 0;
    readValue(trackFlags);
    flags = static_cast<std::uint32_t>(static_cast<std::int32_t>(trackFlags));
    reader.skip(8);
    std::uint32_t keyCount = 0;
    readValue(keyCount);
    return keyCount;
}

// The keys of one track: a frame, the spline header, then `valueFloats` floats that
// fillKey(key, time, header, values) turns into the key. A key is kept only when it lies wholly
// inside the chunk and the data, and reading stops at the first one that does not: a count larger
// than what the chunk holds must not spin through billions of failed reads. The smallest size of a
// key bounds the keys reserved. The tracks work out their curves when they are first played.
template <typename Track, typename FillKey>
void SceneLoader::readKeys(std::uint32_t count, int valueFloats, Track& track, FillKey fillKey) {
    const std::int64_t end = reader.chunkLimit();
    const std::size_t valueBytes = 4 * static_cast<std::size_t>(valueFloats);
    const auto fit = static_cast<std::size_t>(reader.chunkRemaining()) / (6 + valueBytes);
    reserveMore(track.keys, count < fit ? count : fit);
    // Keys that lie wholly inside the chunk are decoded straight from its bytes.
    const std::string_view chunk = reader.chunkRest();
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t offset = 0;
    std::uint32_t i = 0;
    for (; i < count && chunk.size() - offset >= 6; ++i) {
        const unsigned char* key = bytes + offset;
        std::uint16_t splineFlags = 0;
        std::memcpy(&splineFlags, key + 4, 2);
        std::size_t headerBytes = 6;
        for (unsigned bits = splineFlags; bits != 0; bits &= bits - 1) {
            headerBytes += 4;  // a loop: std::popcount is a library call on the baseline CPU
        }
        if (headerBytes + valueBytes > chunk.size() - offset) {
            break;
        }
        std::uint32_t frame = 0;
        std::memcpy(&frame, key, 4);
        float values[4];
        std::memcpy(values, key + headerBytes, valueBytes);
        const auto time = static_cast<float>(frame);
        fillKey(track.appendKey(), time, decodeKeyHeader(splineFlags, key + 6), values);
        lastKeyFrame = time > lastKeyFrame ? time : lastKeyFrame;
        offset += headerBytes + valueBytes;
    }
    reader.skip(static_cast<std::int64_t>(offset));
    // A cut key, read field by field: what fits is read, and the key is not kept.
    for (; i < count && reader.tell() < end; ++i) {
        std::uint32_t frame = 0;
        reader.readValue(frame);
        const KeyHeader header = readKeyHeader();
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        reader.read(values, 4, valueFloats);
        typename decltype(track.keys)::value_type key;
        fillKey(key, static_cast<float>(frame), header, values);
        if (reader.tell() > end) {
            break;
        }
        track.addKey(key);
        lastKeyFrame = key.time > lastKeyFrame ? key.time : lastKeyFrame;
    }
    if (track.keyCount > 0) {
        track.prepare(Controls::whenUsed);
    }
}

void SceneLoader::readPositionTrack() {
    VectorTrack scratch;  // keys before any node header are read and dropped
    VectorTrack& track = currentNode ? currentNode->positionTrack : scratch;
    const std::uint32_t count = readTrackHeader(track.flags);
    const bool logged = Log::enabled();
    readKeys(
        count, 3, track,
        [&](VectorKey& key, float time, const KeyHeader& header, const float* xyz) {
            setSpline(key, time, header);
            key.value = Vector3{xyz[0] * scale, xyz[2] * scale, xyz[1] * scale};  // as readVector
            if (logged) {
                Log::format("\tkey [frame: %f] pos => x: %f, y: %f, z: %f\n", time, key.value.x,
                            key.value.y, key.value.z);
            }
        });
}

void SceneLoader::readRotationTrack() {
    RotationTrack scratch;
    RotationTrack& track = currentNode ? currentNode->rotationTrack : scratch;
    const std::uint32_t count = readTrackHeader(track.flags);
    const bool logged = Log::enabled();
    // The angle, then the axis a1, a2, a3.
    readKeys(count, 4, track,
             [&](RotationKey& key, float time, const KeyHeader& header, const float* values) {
                 setSpline(key, time, header);
                 key.angle = values[0];
                 key.axis = Vector3{values[3], values[1], values[2]};
                 if (logged) {
                     Log::format("\tkey [frame: %f] rot => x: %f, y: %f, z: %f\n", time, key.axis.x,
                                 key.axis.y, key.axis.z);
                 }
             });
}

void SceneLoader::readScaleTrack() {
    VectorTrack scratch;
    VectorTrack& track = currentNode ? currentNode->scaleTrack : scratch;
    const std::uint32_t count = readTrackHeader(track.flags);
    readKeys(count, 3, track,
             [&](VectorKey& key, float time, const KeyHeader& header, const float* xyz) {
                 setSpline(key, time, header);
                 key.value = Vector3{xyz[0], xyz[2], xyz[1]};  // swapped like positions, not scaled
             });
}

void SceneLoader::readFovTrack() {
    Camera* camera = asCamera(currentNode);
    if (!camera) {
        return;  // only cameras have a field of view
    }
    const std::uint32_t count = readTrackHeader(camera->fovTrack.flags);
    const bool logged = Log::enabled();
    readKeys(count, 1, camera->fovTrack,
             [&](ScalarKey& key, float time, const KeyHeader&, const float* value) {
                 key.time = time;
                 key.value = value[0];
                 if (logged) {
                     Log::format("\tkey [frame: %f] fov => f: %f\n", time, key.value);
                 }
             });
}

void SceneLoader::readRollTrack() {
    Camera* camera = asCamera(currentNode);
    if (!camera) {
        return;
    }
    const std::uint32_t count = readTrackHeader(camera->rollTrack.flags);
    const bool logged = Log::enabled();
    readKeys(count, 1, camera->rollTrack,
             [&](ScalarKey& key, float time, const KeyHeader&, const float* value) {
                 key.time = time;
                 key.value = -value[0];
                 if (logged) {
                     Log::format("\tkey [frame: %f] roll => f: %f\n", time, key.value);
                 }
             });
}
