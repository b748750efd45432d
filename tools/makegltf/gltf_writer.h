#pragma once
// Writes a makegltf::Document (gltf_document.h) as glTF 2.0: compact JSON with asset version
// "2.0" and generator "nuppeliko-makegltf", numbers that read back as the same floats, and the
// buffers in one of three forms. Images that carry their file bytes are written beside it.
//
//   const makegltf::WriteResult written = makegltf::writeGltf(doc, dir + "/quad.glb",
//                                                             makegltf::BufferForm::Glb);
//   if (!written) std::fprintf(stderr, "%s\n", written.error.c_str());

#include <string>

#include "gltf_document.h"

namespace makegltf {

enum class BufferForm {
    BinFile,  // .gltf, each buffer in a file beside it: NAME.bin, NAME_1.bin, ...
    DataUri,  // .gltf, each buffer inside as a base64 data: URI
    Glb,      // .glb, the first buffer as its BIN chunk, any others as data: URIs
};

struct WriteResult {
    std::string path;   // the file written
    std::string error;  // empty when everything was written
    explicit operator bool() const { return error.empty(); }
};

// Writes the document to `path` (and the buffer and image files beside it).
WriteResult writeGltf(const Document& doc, const std::string& path, BufferForm form);

}  // namespace makegltf
