// Content JSON as the loader reads it: a prefab or a map (a map is a prefab of the level's
// shape), checked at load and then instantiated with every component of the game registered.
#include "engine/content/EngineModules.h"
#include "engine/content/Prefab.h"
#include "engine/core/World.h"
#include "fuzz/FuzzSupport.h"
#include "game/GameModule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    static const bool registered = [] {
        engine::registerEngineComponents();
        registerGameComponents();
        return true;
    }();
    (void)registered;
    auto prefab = engine::Prefab::fromText(fuzzsupport::text(data, size), "Prefabs/Fuzz.json");
    if (!prefab) return 0;
    engine::World world;
    engine::instantiate(prefab);
    world.step(1.0 / 60.0);
    return 0;
}
