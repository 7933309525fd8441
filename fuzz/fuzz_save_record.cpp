// The save record and the face record as SaveGame reads them at start, and the coin balance
// stored as text. Input: the save record, a NUL byte, the face record, a NUL byte, the balance.
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/data/PersistentState.h"
#include "game/data/SaveGame.h"
#include "game/data/StaticVar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    static engine::World* world = new engine::World();
    const std::string input = fuzzsupport::text(data, size);
    const size_t first = input.find('\0');
    const size_t second = first == std::string::npos ? first : input.find('\0', first + 1);

    auto& store = Preferences::store();
    store.deleteAll();
    store.setString("DataSave", input.substr(0, first));
    if (first != std::string::npos)
        store.setString("FaceCustomSave",
                        input.substr(first + 1, second == std::string::npos ? second : second - first - 1));
    if (second != std::string::npos) store.setString("Diamond", input.substr(second + 1));

    auto& node = world->create("SaveGame");
    node.setActive(false);
    auto& save = node.addComponent<SaveGame>();
    node.setActive(true);
    world->step(1.0 / 60.0);

    // What the rest of the game reads once the store object has run.
    (void)SaveGame::savedLevel();
    (void)StaticVar::getSave(StaticVar::keySaveGame::DataSave);
    (void)StaticVar::getSave(StaticVar::keySaveGame::FaceCustomSave);
    const auto record = SaveGame::readRecord();
    (void)record.dump();
    save.changeDiamond(100, "win_level");
    save.changeDiamond(-50, "random_knife_1");
    (void)save.checkTutorial();
    world->destroyImmediate(&node);
    return 0;
}
