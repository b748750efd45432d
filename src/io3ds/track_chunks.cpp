// Keyframer tracks (0xB020 to 0xB024): the track and key headers and the five kinds of key.

#include <bit>

#include "core/log.h"
#include "io3ds/scene_loader.h"

SceneLoader::KeyHeader SceneLoader::readKeyHeader() {
    KeyHeader header;
    std::uint16_t splineFlags = 0;
    readValue(splineFlags);
    float* fields[5] = {&header.tension, &header.continuity, &header.bias, &header.easeTo,
                        &header.easeFrom};
    // Only the set bits, lowest first: most keys have none.
    for (unsigned bits = splineFlags; bits != 0; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        float value = 0.0f;
        readValue(value);
        if (bit < 5) {
            *fields[bit] = value;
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

namespace {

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

// The keys of one track: readKey(time, header) reads the value and returns the key. A key is
// kept only when it lies wholly inside the chunk and the data, and reading stops at the first
// one that does not: a count larger than what the chunk holds must not spin through billions of
// failed reads. keyBytes is the smallest size of one key, which bounds the keys reserved.
template <typename Track, typename ReadKey>
void SceneLoader::readKeys(std::uint32_t count, std::size_t keyBytes, Track& track,
                           ReadKey readKey) {
    const std::int64_t end = reader.chunkLimit();
    const auto fit = static_cast<std::size_t>(reader.chunkRemaining()) / keyBytes;
    reserveMore(track.keys, count < fit ? count : fit);
    for (std::uint32_t i = 0; i < count && reader.tell() < end; ++i) {
        std::uint32_t frame = 0;
        reader.readValue(frame);
        const KeyHeader header = readKeyHeader();
        const auto key = readKey(static_cast<float>(frame), header);
        if (reader.tell() > end) {
            break;
        }
        track.addKey(key);
        lastKeyFrame = key.time > lastKeyFrame ? key.time : lastKeyFrame;
    }
    if (track.keyCount > 0) {
        track.prepare();
    }
}

void SceneLoader::readPositionTrack() {
    VectorTrack scratch;  // keys before any node header are read and dropped
    VectorTrack& track = currentNode ? currentNode->positionTrack : scratch;
    const std::uint32_t count = readTrackHeader(track.flags);
    const bool logged = Log::enabled();
    readKeys(count, 18, track, [&](float time, const KeyHeader& header) {
        VectorKey key;
        setSpline(key, time, header);
        key.value = readVector();
        if (logged) {
            Log::format("\tkey [frame: %f] pos => x: %f, y: %f, z: %f\n", time, key.value.x,
                        key.value.y, key.value.z);
        }
        return key;
    });
}

void SceneLoader::readRotationTrack() {
    RotationTrack scratch;
    RotationTrack& track = currentNode ? currentNode->rotationTrack : scratch;
    const std::uint32_t count = readTrackHeader(track.flags);
    const bool logged = Log::enabled();
    readKeys(count, 22, track, [&](float time, const KeyHeader& header) {
        RotationKey key;
        setSpline(key, time, header);
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // angle, then the axis a1, a2, a3
        reader.read(values, 4, 4);
        key.angle = values[0];
        key.axis = Vector3{values[3], values[1], values[2]};
        if (logged) {
            Log::format("\tkey [frame: %f] rot => x: %f, y: %f, z: %f\n", time, key.axis.x,
                        key.axis.y, key.axis.z);
        }
        return key;
    });
}

void SceneLoader::readScaleTrack() {
    VectorTrack scratch;
    VectorTrack& track = currentNode ? currentNode->scaleTrack : scratch;
    const std::uint32_t count = readTrackHeader(track.flags);
    readKeys(count, 18, track, [&](float time, const KeyHeader& header) {
        VectorKey key;
        setSpline(key, time, header);
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        reader.read(xyz, 4, 3);
        key.value = Vector3{xyz[0], xyz[2], xyz[1]};  // swapped like positions, not scaled
        return key;
    });
}

void SceneLoader::readFovTrack() {
    Camera* camera = asCamera(currentNode);
    if (!camera) {
        return;  // only cameras have a field of view
    }
    const std::uint32_t count = readTrackHeader(camera->fovTrack.flags);
    const bool logged = Log::enabled();
    readKeys(count, 10, camera->fovTrack, [&](float time, const KeyHeader&) {
        ScalarKey key;
        key.time = time;
        readValue(key.value);
        if (logged) {
            Log::format("\tkey [frame: %f] fov => f: %f\n", time, key.value);
        }
        return key;
    });
}

void SceneLoader::readRollTrack() {
    Camera* camera = asCamera(currentNode);
    if (!camera) {
        return;
    }
    const std::uint32_t count = readTrackHeader(camera->rollTrack.flags);
    const bool logged = Log::enabled();
    readKeys(count, 10, camera->rollTrack, [&](float time, const KeyHeader&) {
        ScalarKey key;
        key.time = time;
        readValue(key.value);
        key.value = -key.value;
        if (logged) {
            Log::format("\tkey [frame: %f] roll => f: %f\n", time, key.value);
        }
        return key;
    });
}
