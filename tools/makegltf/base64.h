#pragma once
// Base64 (RFC 4648, with padding), for buffers and images written as data: URIs.

#include <string>
#include <string_view>

namespace makegltf {

// The bytes in base64, padded with '=' to a multiple of four characters.
std::string base64(std::string_view bytes);

}  // namespace makegltf
