#include "game/data/TemplateList.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

// Loading a field by path needs the complete asset type (the asset registry keys on it).
#include "engine/content/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

void TemplateList::fields(engine::Fields& f) {
    // A map is read when its level is built and let go after: 150 maps are a lot of tree.
    std::vector<std::string> mapPaths;
    f("maps", mapPaths);
    if (!mapPaths.empty()) {
        maps.clear();
        for (auto& p : mapPaths) maps.push_back(p.empty() ? nullptr : engine::Prefab::deferred(p));
    }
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
    f("small_Enemy", small_Enemy);
    f("big_Enemy", big_Enemy);
    f("skyBoxTheme", skyBoxTheme);
}

void TemplateList::awake() {
    if (instance) {
        world().destroy(&node());
        return;
    }
    instance = this;
}

void TemplateList::onDestroy() {
    if (instance == this) instance = nullptr;
}
