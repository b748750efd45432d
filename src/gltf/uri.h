#pragma once
// The URIs a glTF file names its buffers and images by: data: URIs with base64 bytes, and
// relative references to files beside it.
//
//   std::string mime, bytes, reason;
//   if (isDataUri(uri) && !decodeDataUri(uri, mime, bytes, reason)) ...;
//   std::string file;
//   if (!relativeFile(uri, file, reason)) ...;   // file: "textures/wood 1.png"

#include <string>
#include <string_view>

// True for "data:..." (any letter case of the scheme).
bool isDataUri(std::string_view uri);

// The media type and the bytes of a base64 data: URI; false with the reason otherwise.
bool decodeDataUri(std::string_view uri, std::string& mimeType, std::string& bytes,
                   std::string& reason);

// The file a relative reference names, percent-decoded; false for an absolute path, a scheme, a
// "..", a query or an empty name.
bool relativeFile(std::string_view uri, std::string& file, std::string& reason);
