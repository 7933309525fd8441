#include "game/data/Preferences.h"

#include <memory>

#include "engine/platform/DataFolder.h"
#include "engine/store/PreferenceStore.h"

namespace {

// The store and the folder it was opened for. The store may end up in another file than the
// one asked for (a damaged file it could not move, a folder it cannot write), so it is matched
// by folder: reopening it on every call would free a store a caller still holds.
struct OpenStore {
    std::filesystem::path folder;
    std::unique_ptr<engine::PreferenceStore> store;
    void reset() { store.reset(); }
};

OpenStore& openStore() {
    static OpenStore open;
    return open;
}

}  // namespace

void Preferences::setDataFolder(std::filesystem::path folder) {
    openStore().reset();
    engine::DataFolder::setOverride(std::move(folder));
}

const std::filesystem::path& Preferences::dataFolder() { return engine::DataFolder::path(); }

engine::PreferenceStore& Preferences::store() {
    auto& open = openStore();
    const auto& folder = dataFolder();
    if (!open.store || open.folder != folder) {
        open.store = std::make_unique<engine::PreferenceStore>(folder / storeFileName);
        open.folder = folder;
    }
    return *open.store;
}

void Preferences::close() { openStore().reset(); }
