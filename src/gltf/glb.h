#pragma once
// The binary container: a 12-byte header, a JSON chunk and an optional BIN chunk.
//
//   std::string_view json, bin; bool hasBin; std::string reason;
//   if (isGlb(bytes) && !splitGlb(bytes, json, bin, hasBin, reason)) ...;

#include <string>
#include <string_view>

// True when the bytes start with the GLB magic "glTF".
bool isGlb(std::string_view bytes);

// The JSON chunk and the BIN chunk (when there is one) of a GLB file; false with the reason
// when the header's version is not 2, its length does not match or a chunk does not fit.
bool splitGlb(std::string_view bytes, std::string_view& json, std::string_view& bin, bool& hasBin,
              std::string& reason);
