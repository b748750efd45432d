#pragma once
// The JSON text of a document (the writer's inner part).

#include <string>
#include <vector>

#include "gltf_document.h"

namespace makegltf {

// The document as compact glTF JSON, buffer i given bufferUris[i] ("" writes no uri: the GLB's
// own buffer); false when a number in it is not finite.
bool documentJson(const Document& doc, const std::vector<std::string>& bufferUris,
                  std::string& json);

}  // namespace makegltf
