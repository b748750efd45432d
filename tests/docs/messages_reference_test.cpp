// Every message the engine can show is explained in the author's reference: the message texts
// are gathered from the engine's source (the string literals handed to the error box, the
// message box, the music player's failure, the script's warnings and the lines written on
// standard error) and each must appear word for word in docs/messages.md.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The adjacent string literals that start at `at` ("a" "b" is "ab"), as the reference writes
// them: "%.*s" (a name given with its length) is "%s", a line break inside a box is a blank and
// the line end of a line on standard error is left out.
std::string literalAt(const std::string& source, size_t at) {
    std::string text;
    while (at < source.size()) {
        while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at]))) {
            ++at;
        }
        if (at >= source.size() || source[at] != '"') {
            break;
        }
        for (++at; at < source.size() && source[at] != '"'; ++at) {
            if (source[at] == '\\') {
                text += source[at++];
            }
            text += source[at];
        }
        ++at;
    }
    for (size_t p; (p = text.find("%.*s")) != std::string::npos;) {
        text.replace(p, 4, "%s");
    }
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\n") == 0) {
        text.resize(text.size() - 2);
    }
    for (size_t p; (p = text.find("\\n")) != std::string::npos;) {
        text.replace(p, 2, " ");
    }
    return text;
}

// Where the call's second argument begins: past the first comma outside string literals.
size_t secondArgument(const std::string& source, size_t at) {
    for (bool quoted = false; at < source.size(); ++at) {
        if (source[at] == '\\') {
            ++at;
        } else if (source[at] == '"') {
            quoted = !quoted;
        } else if (source[at] == ',' && !quoted) {
            return at + 1;
        }
    }
    return at;
}

// The messages of one source file: the first literal argument of each call that shows one.
std::set<std::string> messagesIn(const std::string& source) {
    static const std::regex calls(
        R"((showError|messageBox|fail|warn|warnAt)\s*\(|fprintf\s*\(\s*stderr\s*,)");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), calls);
         it != std::sregex_iterator(); ++it) {
        size_t after = static_cast<size_t>(it->position() + it->length());
        // A warning's text follows the line it is about.
        if ((*it)[1] == "warn" || (*it)[1] == "warnAt") {
            after = source.find_first_of("\";", after);
            if (after == std::string::npos || source[after] != '"') {
                continue;  // a declaration
            }
        }
        const std::string text = literalAt(source, after);
        if (!text.empty()) {
            found.insert(text);
        }
        // The message box's caption is its second literal.
        if ((*it)[1] == "messageBox") {
            const std::string caption = literalAt(source, secondArgument(source, after));
            if (!caption.empty()) {
                found.insert(caption);
            }
        }
    }
    return found;
}

TEST(MessagesReference, EveryMessageOfTheEngineIsExplained) {
    const fs::path root = NUPPELIKO_SOURCE_DIR;
    const std::string reference = readFile(root / "docs" / "messages.md");
    ASSERT_FALSE(reference.empty()) << "docs/messages.md is missing";
    std::set<std::string> messages;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        if (entry.path().extension() == ".cpp") {
            for (const std::string& m : messagesIn(readFile(entry.path()))) {
                messages.insert(m);
            }
        }
    }
    // The walk finds the messages it must: one of each kind at least.
    for (const char* known : {"Parse error in %dth line", "BASS ERROR!", "Can't play the file",
                              "nuppeliko: cannot create the window: %s"}) {
        EXPECT_TRUE(messages.count(known)) << "the source walk missed " << known;
    }
    for (const std::string& m : messages) {
        EXPECT_NE(reference.find(m), std::string::npos)
            << "docs/messages.md does not explain: " << m;
    }
}

}  // namespace
