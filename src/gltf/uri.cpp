/*
 * Decodes the two kinds of URI accepted here: data embedded as base64, and the name of a file
 * beside the glTF file. isDataUri tells them apart and must come first, since decodeDataUri skips
 * the prefix without looking at it. relativeFile undoes the percent-escapes and then refuses paths
 * that are absolute or contain a ".." component. Both report failure by returning false with the
 * cause in reason, and their other outputs count only on success.
 */
#include "gltf/uri.h"

#include <cstdint>

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Takes the standard alphabet and the URL-safe one, where '-' and '_' replace '+' and '/'.
// Anything else, '=' included, gives -1.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+' || c == '-') {
        return 62;
    }
    if (c == '/' || c == '_') {
        return 63;
    }
    return -1;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = lower(c);
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// "scheme:" at the start: letters, digits, '+', '-', '.' after a letter. A single letter is a
// drive ("C:"), refused as absolute all the same.
bool hasScheme(std::string_view uri) {
    for (size_t i = 0; i < uri.size(); ++i) {
        const char c = lower(uri[i]);
        if (c == ':') {
            // A colon in first place has no name before it, so it is no scheme. A '/' ends the
            // search earlier, which lets "a/b:c" pass as a file.
            return i > 0;
        }
        const bool letter = c >= 'a' && c <= 'z';
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) {
            return false;
        }
    }
    return false;
}

}  // namespace

bool isDataUri(std::string_view uri) {
    if (uri.size() < 5) {
        return false;
    }
    for (size_t i = 0; i < 5; ++i) {
        if (lower(uri[i]) != "data:"[i]) {
            return false;
        }
    }
    return true;
}

bool decodeDataUri(std::string_view uri, std::string& mimeType, std::string& bytes,
                   std::string& reason) {
    const size_t comma = uri.find(',');
    if (comma == std::string_view::npos) {
        reason = "a data: URI without a ','";
        return false;
    }
    // None of the five prefix characters is a comma, so comma - 5 cannot wrap below zero.
    std::string_view header = uri.substr(5, comma - 5);
    const std::string_view suffix = ";base64";
    if (header.size() < suffix.size() || header.substr(header.size() - suffix.size()) != suffix) {
        reason = "a data: URI that is not base64";
        return false;
    }
    header.remove_suffix(suffix.size());
    // Parameters are dropped: "image/png;x=1;base64" yields "image/png".
    mimeType.assign(header.substr(0, header.find(';')));
    const std::string_view text = uri.substr(comma + 1);
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int held = 0;
    size_t padding = 0;
    for (const char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const int digit = base64Digit(c);
        if (digit < 0 || padding > 0) {
            reason = "a data: URI with a character that is not base64";
            return false;
        }
        // Digits enter from the right and whole bytes leave from the top of the held bits. For
        // "TW", 19 * 64 + 22 = 1238 with 12 bits held; shifting right by 4 gives 77, 'M'. Bits
        // already used drift upwards and are masked off.
        bits = (bits << 6) | static_cast<std::uint32_t>(digit);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    // Six bits left over mean a lone last digit, too little for a byte. Missing padding is
    // accepted: "TQ" decodes to 'M' just as "TQ==" does.
    if (padding > 2 || held >= 6) {
        reason = "a data: URI whose base64 is cut short";
        return false;
    }
    return true;
}

bool relativeFile(std::string_view uri, std::string& file, std::string& reason) {
    if (uri.empty()) {
        reason = "an empty URI";
        return false;
    }
    if (hasScheme(uri)) {
        reason = "the URI " + std::string(uri) + " is not a file beside the glTF file";
        return false;
    }
    file.clear();
    file.reserve(uri.size());
    for (size_t i = 0; i < uri.size(); ++i) {
        const char c = uri[i];
        if (c == '%') {
            // Both digits must lie inside the string, so a trailing "%2" is refused; "%20" gives 2
            // * 16 + 0 = 32, a space.
            const int high = i + 2 < uri.size() ? hexDigit(uri[i + 1]) : -1;
            const int low = high >= 0 ? hexDigit(uri[i + 2]) : -1;
            if (low < 0) {
                reason = "the URI " + std::string(uri) + " has a broken %-escape";
                return false;
            }
            const char decoded = static_cast<char>(high * 16 + low);
            if (decoded == '\0') {
                reason = "the URI " + std::string(uri) + " holds a zero byte";
                return false;
            }
            file.push_back(decoded);
            i += 2;
        } else if (c == '?' || c == '#') {
            break;  // a query or fragment names no other file
        } else {
            file.push_back(c);
        }
    }
    // Tested on the decoded text, so an escaped leading slash counts too. The name is empty when
    // the URI starts with '?' or '#'.
    if (file.empty() || file[0] == '/' || file[0] == '\\') {
        reason = "the URI " + std::string(uri) + " is an absolute path";
        return false;
    }
    // No component may climb out of the data folder.
    size_t start = 0;
    // Running one step past the end closes the last component as a separator would. "a/../b" is
    // refused although it stays inside, while "a..b" passes.
    for (size_t i = 0; i <= file.size(); ++i) {
        if (i == file.size() || file[i] == '/' || file[i] == '\\') {
            if (file.compare(start, i - start, "..") == 0 && i - start == 2) {
                reason = "the URI " + std::string(uri) + " leaves the glTF file's folder";
                return false;
            }
            start = i + 1;
        }
    }
    return true;
}
