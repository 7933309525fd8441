#include "game/data/Preferences.h"

#include <memory>

#include "engine/platform/DataFolder.h"
#include "engine/store/PreferenceStore.h"

namespace {

std::unique_ptr<engine::PreferenceStore>& openStore() {
    static std::unique_ptr<engine::PreferenceStore> store;
    return store;
}

}  // namespace

void Preferences::setDataFolder(std::filesystem::path folder) {
    openStore().reset();
    engine::DataFolder::setOverride(std::move(folder));
}

const std::filesystem::path& Preferences::dataFolder() { return engine::DataFolder::path(); }

engine::PreferenceStore& Preferences::store() {
    auto& store = openStore();
    const auto file = dataFolder() / storeFileName;
    if (!store || store->file() != file) store = std::make_unique<engine::PreferenceStore>(file);
    return *store;
}

void Preferences::close() { openStore().reset(); }
