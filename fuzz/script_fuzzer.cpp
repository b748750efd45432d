// Fuzzes Script::read on arbitrary bytes, then the positional arguments and the parameter
// blocks of every line it stored, with keys of every kind (some bound twice, as the
// interpreter does).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "memory_file.h"
#include "script/script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::MemoryFile file("script");
    file.write(data, size);
    Script script;
    if (!script.read(file.path())) {
        std::abort();  // the file exists: read must succeed
    }
    for (const ScriptLine& line : script.lines) {
        if (line.tokens.empty() && line.text[0] != '#' &&
            line.text.find_first_not_of(" \t") != std::string::npos) {
            std::abort();  // a line with something besides blanks must have tokens
        }
        line.intArg(0);
        line.floatArg(1);
        line.textArg(2);

        std::int32_t size2[2] = {};
        std::int32_t color[3] = {};
        float tcb[3] = {};
        float position[2] = {};
        float up = 0.0f;
        bool given = false;
        bool add = false;
        std::string names[2];
        script.bindInt("width", size2, 2);
        script.bindInt("color", color, 3);
        script.bindFloat("tcb", tcb, 3);
        script.bindFlag("position", &given);
        script.bindFloat("position", position, 2);
        script.bindFloat("up", &up, 1);
        script.bindFlag("add", &add);
        script.bindText("name", names, 2);
        script.bindText("(", names, 1);
        script.parseParams(line);
        if (!script.bindings.empty()) {
            std::abort();
        }
    }
    return 0;
}
