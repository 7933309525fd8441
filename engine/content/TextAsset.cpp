/*
 * Lets the asset cache load whole text files; a failed read becomes a null asset, and a good one
 * keeps the path the loader was given.
 */
#include "engine/content/TextAsset.h"

#include "engine/core/Assets.h"

namespace engine {

void TextAsset::registerLoader() {
    Assets::registerLoader<TextAsset>([](const std::string& path) -> std::shared_ptr<TextAsset> {
        auto text = Assets::readText(path);  // logs the missing file
        if (!text) return nullptr;
        auto asset = std::make_shared<TextAsset>();
        asset->path = path;
        asset->text = std::move(*text);
        return asset;
    });
}

}  // namespace engine
