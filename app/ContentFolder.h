#pragma once
// Where the game's content is, in this order:
//   1. --content DIR, when given;
//   2. $THROWLINE_CONTENT, when set;
//   3. ../share/throwline beside the executable (an installed game: /usr/bin -> /usr/share);
//   4. the source tree's content/, but only for a binary that still sits in its build tree,
//      so an installed copy never wanders into a stale checkout.
// A folder counts when it holds Scenes/. An explicit choice (1 or 2) that is not a content
// folder is an error, not a silent fall-through: the player asked for it by name.
#include <filesystem>
#include <string>

struct ContentSearch {
    std::string flag;                     // --content, empty when not given
    std::string env;                      // THROWLINE_CONTENT, empty when unset
    std::filesystem::path executable;     // this program's own path
    std::filesystem::path buildTree;      // the build folder this binary was built in
    std::filesystem::path sourceContent;  // the source tree's content/
};

struct ContentFound {
    std::filesystem::path folder;  // empty when none was found
    std::string error;             // why, when empty
};

ContentFound findContent(const ContentSearch& search);
// The search for this process: the executable from /proc/self/exe, the environment, and the
// folders the build recorded.
ContentSearch contentSearchForThisProcess(const std::string& flag);
