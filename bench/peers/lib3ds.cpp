/*
 * Reads 3DS files with lib3ds, from disk or from a byte string, and counts their faces or
 * evaluates the keyframer at a given frame. The load functions build a file, count its faces and
 * free it in one call, while Lib3dsScene keeps its file until destruction so that evaluate can run
 * repeatedly. Without NUPPELIKO_BENCH_LIB3DS the same functions are stubs: lib3dsMissing gives the
 * reason and loaded() is false.
 */
#include <cstring>

#include "peers/peers.h"

#ifdef NUPPELIKO_BENCH_LIB3DS

#include <lib3ds/file.h>
#include <lib3ds/io.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

namespace peers {

namespace {

// Takes ownership: the file is freed here, so callers must not touch it afterwards. Null, which a
// failed load gives, becomes -1.
long faceCount(Lib3dsFile* file) {
    if (!file) {
        return -1;
    }
    long faces = 0;
    for (Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next) {
        faces += static_cast<long>(mesh->faces);
    }
    lib3ds_file_free(file);
    return faces;
}

// The loop walks the siblings and the recursion their children, so a root with two children gives
// 3 and null gives 0.
long nodesUnder(Lib3dsNode* node) {
    long count = 0;
    for (; node; node = node->next) {
        count += 1 + nodesUnder(node->childs);
    }
    return count;
}

// The memory callbacks: a read position over a byte string.
struct Memory {
    const std::string* bytes;
    long position;
};

Lib3dsBool memoryError(void*) {
    return LIB3DS_FALSE;
}

long memorySeek(void* self, long offset, Lib3dsIoSeek origin) {
    auto* m = static_cast<Memory*>(self);
    const long size = static_cast<long>(m->bytes->size());
    long base = 0;
    if (origin == LIB3DS_SEEK_CUR) {
        base = m->position;
    } else if (origin == LIB3DS_SEEK_END) {
        base = size;
    }
    // The end itself is a valid position. A seek outside the bytes leaves the position alone,
    // which keeps it between 0 and size and so keeps the subtraction in memoryRead from wrapping.
    if (base + offset < 0 || base + offset > size) {
        return -1;
    }
    m->position = base + offset;
    return 0;
}

long memoryTell(void* self) {
    return static_cast<Memory*>(self)->position;
}

size_t memoryRead(void* self, void* buffer, size_t size) {
    auto* m = static_cast<Memory*>(self);
    const size_t left = m->bytes->size() - static_cast<size_t>(m->position);
    // Near the end the read is short: at 90 of 100 bytes, a request for 20 returns 10.
    const size_t count = size < left ? size : left;
    std::memcpy(buffer, m->bytes->data() + m->position, count);
    m->position += static_cast<long>(count);
    return count;
}

size_t memoryWrite(void*, const void*, size_t) {
    return 0;
}

}  // namespace

std::string lib3dsMissing() {
    return {};
}

long lib3dsLoadFile(const std::string& path) {
    return faceCount(lib3ds_file_load(path.c_str()));
}

long lib3dsLoadMemory(const std::string& bytes) {
    // Points at the caller's bytes without copying them, so both must outlive io.
    Memory memory{&bytes, 0};
    Lib3dsIo* io =
        lib3ds_io_new(&memory, memoryError, memorySeek, memoryTell, memoryRead, memoryWrite);
    Lib3dsFile* file = lib3ds_file_new();
    const bool read = lib3ds_file_read(file, io);
    lib3ds_io_free(io);
    if (!read) {
        lib3ds_file_free(file);
        return -1;
    }
    return faceCount(file);
}

struct Lib3dsScene::File {
    Lib3dsFile* data = nullptr;
};

Lib3dsScene::Lib3dsScene(const std::string& path) : file(std::make_unique<File>()) {
    file->data = lib3ds_file_load(path.c_str());
}

Lib3dsScene::~Lib3dsScene() {
    if (file->data) {
        lib3ds_file_free(file->data);
    }
}

bool Lib3dsScene::loaded() const {
    return file->data != nullptr;
}

long Lib3dsScene::nodeCount() const {
    return nodesUnder(file->data->nodes);
}

float Lib3dsScene::endFrame() const {
    return static_cast<float>(file->data->segment_to);
}

void Lib3dsScene::evaluate(float frame) {
    lib3ds_file_eval(file->data, frame);
}

}  // namespace peers

#else

namespace peers {

std::string lib3dsMissing() {
    return "lib3ds-dev was absent when the benchmarks were configured";
}
long lib3dsLoadFile(const std::string&) {
    return -1;
}
long lib3dsLoadMemory(const std::string&) {
    return -1;
}

// Must be a complete type before the destructor below, or unique_ptr could not delete it.
struct Lib3dsScene::File {};
Lib3dsScene::Lib3dsScene(const std::string&) {}
Lib3dsScene::~Lib3dsScene() = default;
bool Lib3dsScene::loaded() const {
    return false;
}
long Lib3dsScene::nodeCount() const {
    return 0;
}
float Lib3dsScene::endFrame() const {
    return 0.0f;
}
void Lib3dsScene::evaluate(float) {}

}  // namespace peers

#endif
