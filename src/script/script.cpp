#include "script/script.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/error_box.h"
#include "platform/os/files.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfText = 0x1A;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string tooLarge() {
    return "larger than the " + std::to_string(Script::kMaxFileBytes >> 20) +
           " MB a script may have";
}

// The message box keeps its one text; why the file could not be read goes beside it, first, so
// that it is there to read while the box waits.
bool refuse(const std::string& fileName, const std::string& reason) {
    std::fprintf(stderr, "nuppeliko: %s: %s\n", fileName.c_str(), reason.c_str());
    showError("File not found: %s", fileName.c_str());
    return false;
}

}  // namespace

bool Script::read(const std::string& fileName) {
    lines.clear();
    file = os::openFile(fileName, "rb");
    if (!file) {
        return refuse(fileName, os::lastFileError());
    }
    // The file was written for a text-mode reader: CR LF is a line end, 0x1A ends the text. A CR
    // is held back until the next byte shows whether it belongs to a CR LF.
    ScriptLine current;
    long long lineFeeds = 0;
    bool heldReturn = false;
    bool ended = false;
    long long total = 0;
    char buffer[65536];
    while (!ended) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
        if (count == 0) {
            break;
        }
        // Refused once it is known to be too large, before the rest is read.
        total += static_cast<long long>(count);
        if (total > kMaxFileBytes) {
            std::fclose(file);
            file = nullptr;
            lines.clear();
            return refuse(fileName, tooLarge());
        }
        for (std::size_t i = 0; i < count; ++i) {
            const char c = buffer[i];
            if (c == kEndOfText) {
                ended = true;
                break;
            }
            if (c == kLineFeed) {
                heldReturn = false;
                if (!current.text.empty()) {
                    current.number = static_cast<int>(std::min<long long>(lineFeeds, INT_MAX - 1));
                    lines.push_back(std::move(current));
                    current = ScriptLine{};
                }
                ++lineFeeds;
                continue;
            }
            if (heldReturn) {
                current.text += kCarriageReturn;
            }
            heldReturn = c == kCarriageReturn;
            if (!heldReturn) {
                current.text += c;
            }
        }
    }
    const bool failed = std::ferror(file) != 0;
    const int readError = errno;
    std::fclose(file);
    file = nullptr;
    if (failed) {
        lines.clear();
        return refuse(fileName, std::strerror(readError));
    }
    if (heldReturn) {
        current.text += kCarriageReturn;
    }
    if (!current.text.empty()) {
        current.number = static_cast<int>(std::min<long long>(lineFeeds, INT_MAX - 1));
        lines.push_back(std::move(current));
    }
    for (ScriptLine& line : lines) {
        tokenize(line);
    }
    return true;
}

void Script::tokenize(ScriptLine& line) {
    line.tokens.clear();
    const std::string& text = line.text;
    if (!text.empty() && text[0] == '#') {
        return;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isBlank(text[pos])) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < text.size() && !isBlank(text[pos])) {
            ++pos;
        }
        if (pos > start) {
            line.tokens.emplace_back(text, start, pos - start);
        }
    }
}
