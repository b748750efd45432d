// Buffers (the GLB binary chunk, data: URIs, files beside the glTF) and the views into them.

#include "gltf/gltf_reader.h"
#include "gltf/uri.h"
#include "platform/os/files.h"

namespace {

// Finds the bytes of one buffer and leaves a view of them, not a copy. The view points into the
// GLB chunk, decodedBuffers[index] or bufferFiles[index], so those must stay in place for as long
// as the buffer is used.
bool readBuffer(GltfReader& reader, const JsonValue& buffer, size_t index,
                std::string_view& bytes) {
    std::uint64_t length = 0;
    // Presence is tested by itself, because unsignedField also serves optional fields such as
    // byteOffset.
    if (!reader.doc.member(buffer, "byteLength")) {
        return reader.fail("byteLength is missing");
    }
    if (!reader.unsignedField(buffer, "byteLength", length)) {
        return false;
    }
    const JsonValue* uriValue = reader.doc.member(buffer, "uri");
    if (!uriValue) {
        // Only the first buffer may go without a uri, and only when the glTF came with a binary
        // chunk.
        if (index != 0 || !reader.hasBinChunk) {
            return reader.fail("it has no uri and is not the GLB binary chunk");
        }
        bytes = reader.binChunk;
    } else {
        std::string_view uri;
        if (!reader.textField(buffer, "uri", uri)) {
            return false;
        }
        std::string reason;
        if (isDataUri(uri)) {
            std::string mimeType;
            // Decoded straight into the reader's own string, since a local one would be gone when
            // the view is used.
            std::string& data = reader.decodedBuffers[index];
            if (!decodeDataUri(uri, mimeType, data, reason)) {
                return reader.fail(reason);
            }
            bytes = data;
        } else {
            std::string file;
            if (!relativeFile(uri, file, reason)) {
                return reader.fail(reason);
            }
            os::FileBytes& data = reader.bufferFiles[index];
            if (!os::readFile(reader.folder + file, data)) {
                const std::string& why = os::lastFileError();
                return reader.fail("its file " + file + " cannot be read" +
                                   (why.empty() ? std::string() : " (" + why + ")"));
            }
            // Each byte of the file raises the budget by 64, so a file of 1000 bytes adds 64000.
            reader.budget += data.size * 64;  // the file is part of what was given
            reader.content.files.push_back(reader.folder + file);
            bytes = data.view();
        }
    }
    // The source may be longer than byteLength but not shorter. A GLB chunk is padded to a
    // multiple of 4, so a buffer of 1001 bytes can arrive as 1004; the cut below drops the
    // padding, and views are then checked against the declared length.
    if (bytes.size() < length) {
        return reader.fail("it holds " + std::to_string(bytes.size()) +
                           " bytes, fewer than its byteLength " + std::to_string(length));
    }
    bytes = bytes.substr(0, static_cast<size_t>(length));
    return true;
}

}  // namespace

// Buffers come first and views second, as each view is checked against the size of its buffer.
bool readBuffers(GltfReader& reader) {
    const JsonValue* list = reader.topList("buffers");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t count = list ? list->count : 0;
    // All three lists get their full size before the loop. Growing them later could move the
    // strings and file data that earlier views point into.
    reader.buffers.resize(count);
    reader.decodedBuffers.resize(count);
    reader.bufferFiles.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        reader.setContext("buffer", i);
        const JsonValue& buffer = reader.doc.item(*list, i);
        if (buffer.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        if (!readBuffer(reader, buffer, i, reader.buffers[i])) {
            return false;
        }
    }
    const JsonValue* viewList = reader.topList("bufferViews");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t viewCount = viewList ? viewList->count : 0;
    reader.views.resize(viewCount);
    for (std::uint32_t i = 0; i < viewCount; ++i) {
        reader.setContext("buffer view", i);
        const JsonValue& object = reader.doc.item(*viewList, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        GltfBufferView& view = reader.views[i];
        std::int32_t buffer = 0;
        std::uint64_t stride = 0;
        if (!reader.requiredIndex(object, "buffer", count, "buffer", buffer) ||
            !reader.unsignedField(object, "byteOffset", view.offset) ||
            !reader.unsignedField(object, "byteStride", stride)) {
            return false;
        }
        if (!reader.doc.member(object, "byteLength")) {
            return reader.fail("byteLength is missing");
        }
        if (!reader.unsignedField(object, "byteLength", view.length)) {
            return false;
        }
        // The range is tested only when the field is present, so a stride of 0 in a view means
        // that none was given; a 0 written in the file is rejected.
        if (reader.doc.member(object, "byteStride") && (stride < 4 || stride > 252 || stride % 4)) {
            return reader.fail("byteStride " + std::to_string(stride) +
                               " is not a multiple of 4 from 4 to 252");
        }
        view.buffer = static_cast<std::uint32_t>(buffer);
        view.stride = static_cast<std::uint32_t>(stride);
        const std::uint64_t size = reader.buffers[view.buffer].size();
        // Comparing with what remains after the offset avoids a sum that could wrap in 64 bits.
        // With a size of 100 and an offset of 60, a length of 50 fails against the 40 left; the
        // first test keeps the subtraction from going below zero.
        if (view.offset > size || view.length > size - view.offset) {
            return reader.fail("it reads past the end of buffer " + std::to_string(buffer));
        }
    }
    return true;
}
