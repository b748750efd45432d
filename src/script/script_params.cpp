/*
 * Copies the values of a bracketed block on a script line into variables of the caller, matched by
 * key. The bind methods queue up a key, a pointer and a value count; parseParams then walks the
 * tokens between the brackets, writes through the pointers and empties the queue. Each line
 * therefore needs its own round of binds before its parseParams call. Odd values and words that no
 * key took end up as warnings and do not change the result.
 */
#include <string>
#include <vector>

#include "script/script.h"

namespace {

// Looks only at the first character after an optional sign: "-5", ".5" and "3x" pass, "-" and "-x"
// do not.
bool looksLikeNumber(const std::string& token) {
    const std::size_t start = !token.empty() && (token[0] == '+' || token[0] == '-') ? 1 : 0;
    return start < token.size() &&
           ((token[start] >= '0' && token[start] <= '9') || token[start] == '.');
}

}  // namespace

// `values` must have room for `count` elements. The pointer type has to agree with the Kind,
// because parseParams picks the variant's alternative by Kind and std::get throws on a mismatch.
void Script::bindInt(const std::string& key, std::int32_t* values, std::int32_t count) {
    bindings.push_back({ScriptParam::Kind::Integer, key, values, count});
}

void Script::bindFloat(const std::string& key, float* values, std::int32_t count) {
    bindings.push_back({ScriptParam::Kind::Real, key, values, count});
}

// The flag is only ever set to true, so the caller has to start it at false to learn anything from
// it.
void Script::bindFlag(const std::string& key, bool* flag) {
    bindings.push_back({ScriptParam::Kind::Flag, key, flag, 1});
}

void Script::bindText(const std::string& key, std::string* values, std::int32_t count) {
    bindings.push_back({ScriptParam::Kind::Text, key, values, count});
}

bool Script::parseParams(const ScriptLine& line) {
    // Both searches run, so a block with glued brackets reports each missing one.
    const std::int32_t open = line.find("(");
    const std::int32_t close = line.find(")");
    const bool found = open >= 0 && close >= 0;
    // "( )" has a distance of 1: nothing to read, yet the block counts as found.
    if (found && close - open >= 2) {
        const std::size_t end = static_cast<std::size_t>(close);
        const std::size_t tokenCount = line.tokens.size();
        std::vector<bool> used(tokenCount, false);  // keys and the values they took
        auto checkValue = [&](const ScriptParam& binding, std::size_t index) {
            if (index < tokenCount) {
                used[index] = true;
            }
            if (binding.kind == ScriptParam::Kind::Text) {
                if (index < tokenCount &&
                    (line.tokens[index] == ")" || line.tokens[index] == "(")) {
                    warn(line, "`%s` is missing its name: `%s` is taken as the name",
                         binding.key.c_str(), line.tokens[index].c_str());
                }
                return;
            }
            checkNumber(line, index, binding.kind == ScriptParam::Kind::Integer, binding.key,
                        binding.count);
        };
        // A key's values are taken by position, so t may pass ")" and even the last token; the
        // bindings after a match are compared with the token t now stands on.
        for (std::size_t t = static_cast<std::size_t>(open) + 1; t < end; ++t) {
            // A flag does not move t, so a value binding of the same key, bound after it, still
            // matches the same token.
            for (const ScriptParam& binding : bindings) {
                if (t >= tokenCount) {
                    break;
                }
                if (line.tokens[t] != binding.key) {
                    continue;
                }
                used[t] = true;
                // Has to come before the switch, while t still stands on the key.
                if (binding.kind != ScriptParam::Kind::Flag) {
                    for (std::int32_t k = 1; k <= binding.count; ++k) {
                        checkValue(binding, t + static_cast<std::size_t>(k));
                    }
                }
                switch (binding.kind) {
                    case ScriptParam::Kind::Integer:
                        for (std::int32_t k = 0; k < binding.count; ++k) {
                            // A value missing past the last token shows a message and stores 0,
                            // replacing the caller's default.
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
        // A word nobody took is a key this line does not have; the numbers after it are its
        // values, ignored with it.
        for (std::size_t t = static_cast<std::size_t>(open) + 1; t < end; ++t) {
            if (used[t] || looksLikeNumber(line.tokens[t])) {
                continue;
            }
            std::string keys;
            for (const ScriptParam& binding : bindings) {
                // The backticks keep "name" from being found inside "alphaname"; a key bound twice
                // is listed once.
                if (keys.find("`" + binding.key + "`") == std::string::npos) {
                    keys += (keys.empty() ? "`" : ", `") + binding.key + "`";
                }
            }
            warn(line, "`%s` is no key of this line and is ignored, with its values (keys: %s)",
                 line.tokens[t].c_str(), keys.empty() ? "none" : keys.c_str());
        }
    }
    // Also done when a bracket is missing: the pointers often lead to locals of the caller and
    // must not be there for the next line.
    bindings.clear();
    return found;
}
