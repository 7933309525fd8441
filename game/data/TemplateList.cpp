#include "game/data/TemplateList.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

// Loading a field by path needs the complete asset type (the asset registry keys on it).
#include "engine/content/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace {

// A list of templates that are not read at load: `make` gives each its (not yet read) prefab.
void readLater(engine::Fields& f, const char* name, std::vector<TemplateList::Template>& list,
               std::shared_ptr<engine::Prefab> (*make)(const std::string&)) {
    std::vector<std::string> paths;
    f(name, paths);
    if (paths.empty()) return;
    list.clear();
    for (auto& p : paths) list.push_back(p.empty() ? nullptr : make(p));
}

}  // namespace

void TemplateList::fields(engine::Fields& f) {
    // A map is read when its level is built and let go after: 150 maps are a lot of tree.
    readLater(f, "maps", maps, &engine::Prefab::deferred);
    f("knifes", knifes);
    f("deadMaterial", deadMaterial);
    f("rocket", rocket);
    f("explosionMiniBoss", explosionMiniBoss);
    f("knifeRare1Icon", knifeRare1Icon);
    f("knifeRare2Icon", knifeRare2Icon);
    f("knifeRare3Icon", knifeRare3Icon);
    f("gloveIcon", gloveIcon);
    f("hitEffect", hitEffect);
    f("hitKeyEffect", hitKeyEffect);
    f("gasBoxExplosion", gasBoxExplosion);
    f("explosionTNT", explosionTNT);
    f("explosionBoss", explosionBoss);
    f("gloveBullet", gloveBullet);
    f("gloveHitEffect", gloveHitEffect);
    f("gloveEnemyEffect", gloveEnemyEffect);
    f("TNTBullet", TNTBullet);
    f("soulObject", soulObject);
    f("faceDefaultMaterial", faceDefaultMaterial);
    // Enemies are big trees (most of the scene's load): each is read when first used, or warmed
    // one a frame after start, and kept.
    readLater(f, "small_Enemy", small_Enemy, &engine::Prefab::onDemand);
    readLater(f, "big_Enemy", big_Enemy, &engine::Prefab::onDemand);
    f("skyBoxTheme", skyBoxTheme);
}

void TemplateList::awake() {
    if (instance) {
        world().destroy(&node());
        return;
    }
    instance = this;
}

void TemplateList::start() {
    if (instance == this) startRoutine(warmEnemies());
}

engine::Routine TemplateList::warmEnemies() {
    for (auto* list : {&small_Enemy, &big_Enemy})
        for (size_t i = 0; i < list->size(); ++i) {
            co_await engine::nextFrame();
            if (const Template& t = (*list)[i]) t->plan();
        }
}

void TemplateList::onDestroy() {
    if (instance == this) instance = nullptr;
}
