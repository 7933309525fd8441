#pragma once
// How deep a JSON text nests, read from the text before any tree is built. nlohmann parses any
// depth, but dumping, copying or walking a tree recurses once per level: text from outside (a
// save record, a server, a content file) nested tens of thousands deep overflows the stack.
#include <string>
#include <string_view>

namespace engine {

// Why `text` nests deeper than `maxDepth` arrays and objects; empty when it does not.
inline std::string jsonNestingProblem(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return "it is nested deeper than " + std::to_string(maxDepth) + " levels";
        } else if (c == ']' || c == '}')
            --depth;
    }
    return {};
}

}  // namespace engine
