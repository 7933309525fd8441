#pragma once
// TextAsset: the whole text of a content file, e.g. the data tables under content/Data:
//   auto table = Assets::load<TextAsset>("Data/EnemyHPDataLevel");  // null when missing
//   parse(table->text);
#include <memory>
#include <string>

namespace engine {

struct TextAsset {
    std::string path;  // the content path it was loaded by
    std::string text;

    // Registers the loader behind Assets::load<TextAsset>(path) (".json", ".txt" or ".bytes" optional).
    static void registerLoader();
};

}  // namespace engine
