/*
 * Turns a Document into files on disk. writeGltf settles one URI per buffer, has documentJson
 * render the JSON around them, then writes the main file first and the buffer and image files
 * after it. The first failure skips the remaining writes and its message ends up in the result;
 * files already written stay. For the GLB form the same JSON is framed in a binary container.
 */
#include "gltf_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base64.h"
#include "gltf_json.h"

namespace makegltf {

namespace {

namespace fs = std::filesystem;

std::string writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Testing after close() lets one check catch a failed open, a failed write and a failed final
    // flush.
    if (!out) {
        return "cannot write " + path.string() + ": " + std::strerror(errno);
    }
    return {};
}

void littleEndian(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// A GLB chunk: length, type, data padded to 4 bytes with `pad`.
void glbChunk(std::string& out, std::string_view type, std::string_view data, char pad) {
    // Rounds up to a multiple of 4: 5 bytes give (5 + 3) / 4 * 4 = 8, so three pad bytes follow,
    // while 8 stays 8. The length field counts the padding too.
    const std::size_t padded = (data.size() + 3) / 4 * 4;
    littleEndian(out, static_cast<std::uint32_t>(padded));
    out += type;
    out += data;
    out.append(padded - data.size(), pad);
}

std::string glb(const std::string& json, const std::string* bin) {
    std::string body;
    glbChunk(body, "JSON", json, ' ');
    if (bin) {
        // The explicit length keeps the zero byte that completes the four-byte type; a plain
        // literal would end after BIN.
        glbChunk(body, std::string_view("BIN\0", 4), *bin, '\0');
    }
    std::string out = "glTF";
    littleEndian(out, 2);
    // The total includes the 12 header bytes: magic, version and this length itself.
    littleEndian(out, static_cast<std::uint32_t>(12 + body.size()));
    return out + body;
}

}  // namespace

WriteResult writeGltf(const Document& doc, const std::string& path, BufferForm form) {
    const fs::path file(path);
    const std::string stem = file.stem().string();
    std::vector<std::string> uris;
    for (std::size_t i = 0; i < doc.buffers.size(); ++i) {
        if (form == BufferForm::BinFile) {
            uris.push_back(stem + (i == 0 ? "" : "_" + std::to_string(i)) + ".bin");
        } else if (form == BufferForm::Glb && i == 0) {
            // The empty entry keeps uris parallel to doc.buffers, which the index lookups below
            // rely on.
            uris.emplace_back();
        } else {
            uris.push_back("data:application/octet-stream;base64," + base64(doc.buffers[i].bytes));
        }
    }
    std::string json;
    // Nothing has been written yet, so a failure here leaves existing files untouched.
    if (!documentJson(doc, uris, json)) {
        return {path, path + ": a number in the document is not finite (JSON has no form for it)"};
    }
    const bool glbBuffer = form == BufferForm::Glb && !doc.buffers.empty();
    std::string error = writeFile(file, form == BufferForm::Glb
                                            ? glb(json, glbBuffer ? &doc.buffers[0].bytes : nullptr)
                                            : json);
    for (std::size_t i = 0; error.empty() && i < doc.buffers.size(); ++i) {
        if (form == BufferForm::BinFile) {
            error = writeFile(file.parent_path() / uris[i], doc.buffers[i].bytes);
        }
    }
    for (std::size_t i = 0; error.empty() && i < doc.images.size(); ++i) {
        if (!doc.images[i].uri.empty() && !doc.images[i].fileBytes.empty()) {
            error = writeFile(file.parent_path() / doc.images[i].uri, doc.images[i].fileBytes);
        }
    }
    return {path, error};
}

}  // namespace makegltf
