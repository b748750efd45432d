#pragma once
// nuppeliko-inspect: loads a 3DS or glTF file with the engine's own import on the null device and
// describes it as JSON (see usageText for the format).
//
//   InspectOptions options;
//   std::string error;
//   if (parseArguments(argc, argv, options, error) != ParseResult::ok) ...;
//   int status = inspectScene(options, textures, stdout);   // textures: a cache on the device

#include <cstdio>
#include <string>
#include <vector>

class ResourceCache;

struct InspectOptions {
    std::vector<float> frames;  // to evaluate: 3DS frames, or glTF seconds
    bool ignoreMissingTextures = false;
    std::string file;
};

enum class ParseResult { ok, help, bad };

ParseResult parseArguments(int argc, const char* const* argv, InspectOptions& options,
                           std::string& error);
std::string usageText();

// 0 with the description written to `out` as it is made; 1 when the scene cannot be loaded (the
// loader's message has been shown on standard error, and nothing written) or the description
// cannot be written (said on standard error). The scene's textures go into `textures`.
int inspectScene(const InspectOptions& options, ResourceCache& textures, std::FILE* out);
