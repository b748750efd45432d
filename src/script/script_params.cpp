/*
 * Connects named script parameters to variables supplied by the caller. Each bind call appends an
 * entry holding a key, a raw pointer and a value count, and writes nothing through the pointer.
 * parseParams then walks the tokens between the line's brackets, writes through the pointers of
 * the entries whose key matches, and empties the list. The binds therefore come first, are
 * repeated for each line, and their destinations must stay alive until parseParams returns.
 */
#include "script/script.h"

// The destination must have room for count values, because parseParams indexes it from 0 to count
// - 1 without a further check.
void Script::bindInt(const std::string& key, std::int32_t* values, std::int32_t count) {
    bindings.push_back({ScriptParam::Kind::Integer, key, values, count});
}

void Script::bindFloat(const std::string& key, float* values, std::int32_t count) {
    bindings.push_back({ScriptParam::Kind::Real, key, values, count});
}

// A flag takes no value token. It is only ever set to true, so the caller must initialise it to
// false to learn that the key was absent.
void Script::bindFlag(const std::string& key, bool* flag) {
    bindings.push_back({ScriptParam::Kind::Flag, key, flag, 1});
}

void Script::bindText(const std::string& key, std::string* values, std::int32_t count) {
    bindings.push_back({ScriptParam::Kind::Text, key, values, count});
}

// With tokens "( position 10 20 add )", t starts at 1, matches "position", reads tokens 2 and 3,
// and the loop step then moves it to "add" at 4. A token that matches no binding is passed over
// silently.
void Script::parseParams(const ScriptLine& line) {
    // Both searches run, so a block with glued brackets reports each missing one.
    const std::int32_t open = line.find("(");
    const std::int32_t close = line.find(")");
    // find gives -1 for a missing bracket, so the signs are checked before the casts to an
    // unsigned type. The distance must be at least 2 for a token to lie between the brackets; "(
    // )" gives 1 and has nothing to read.
    if (open >= 0 && close >= 0 && close - open >= 2) {
        const std::size_t end = static_cast<std::size_t>(close);
        const std::size_t tokenCount = line.tokens.size();
        // A key's values are taken by position, so t may pass ")" and even the last token; the
        // bindings after a match are compared with the token t now stands on.
        for (std::size_t t = static_cast<std::size_t>(open) + 1; t < end; ++t) {
            for (const ScriptParam& binding : bindings) {
                if (t >= tokenCount) {
                    break;
                }
                if (line.tokens[t] != binding.key) {
                    continue;
                }
                switch (binding.kind) {
                    case ScriptParam::Kind::Integer:
                        for (std::int32_t k = 0; k < binding.count; ++k) {
                            // The step comes before the read, moving from the key to its first
                            // value. If the line ends early, intArg shows an error and returns 0,
                            // which replaces the default held there.
                            std::get<std::int32_t*>(binding.destination)[k] = line.intArg(++t);
                        }
                        break;
                    case ScriptParam::Kind::Real:
                        for (std::int32_t k = 0; k < binding.count; ++k) {
                            std::get<float*>(binding.destination)[k] = line.floatArg(++t);
                        }
                        break;
                    case ScriptParam::Kind::Flag:
                        *std::get<bool*>(binding.destination) = true;
                        break;
                    case ScriptParam::Kind::Text:
                        for (std::int32_t k = 0; k < binding.count; ++k) {
                            std::get<std::string*>(binding.destination)[k] = line.textArg(++t);
                        }
                        break;
                }
            }
        }
    }
    // The list is cleared even when a bracket was missing, so pointers to the caller's local
    // variables are not used again for the next line.
    bindings.clear();
}
