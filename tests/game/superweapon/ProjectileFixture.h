#pragma once
// The actors' level built in code, reshaped for the super-weapon projectiles: the chapter sits
// where the level controller looks for it (map child 1 -> child 0, props at its child 3), a
// template list supplies the effects as small named templates, the effect pool holds the
// pooled head-shot and blood effects, and the glove and the TNT are the game's own templates.
#include <string>

#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "game/actors/GloveBulletController.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/TNTBulletController.h"
#include "game/data/TemplateList.h"
#include "tests/game/actors/ActorsFixture.h"

namespace superweapon_test {

using namespace actors_test;

inline std::shared_ptr<Prefab> namedTemplate(const std::string& name) {
    return Prefab::fromText(R"({"name": ")" + name + R"("})", name + ".json");
}

class ProjectileTest : public ActorsTest {
protected:
    TemplateList* templates = nullptr;
    Node* level = nullptr;
    Node* props = nullptr;
    Node* pool = nullptr;

    void SetUp() override {
        ActorsTest::SetUp();
        level = &world.create("Level");
        level->createChild("Environment");
        chapter->setParent(&level->createChild("Chapters"), true);
        gc->mapLevelCurrent = level;
        gc->chapterCurrent = 0;
        props = chapter->child(3);

        Node& t = world.create("TemplateList");
        templates = &t.addComponent<TemplateList>();
        templates->gloveHitEffect = namedTemplate("GloveHitFx");
        templates->gloveEnemyEffect = namedTemplate("GloveEnemyFx");
        templates->explosionTNT = namedTemplate("TNTFx");
        templates->hitEffect = namedTemplate("HitFx");
        templates->hitKeyEffect = namedTemplate("KeyFx");
        templates->explosionMiniBoss = namedTemplate("MiniBossFx");
        templates->gasBoxExplosion = namedTemplate("GasFx");

        pool = &world.create("EffectPool");
        for (const char* group : {"HeadShotEffect", "BloodHitExplosion"}) {
            Node& g = pool->createChild(group);
            for (int i = 0; i < 3; ++i) g.createChild(group).setActive(false);
        }
        gc->effectPool = pool;
        frames(1);
    }

    // An enemy of the chapter that the level controller also lists for the whole level.
    Character levelEnemy(vec3 at, const std::string& name = "Enemy") {
        Character c = enemy(at, name);
        gc->enemyLevel.push_back(c.enemy);
        return c;
    }

    // A mini-boss of the chapter hovering at `at`.
    MiniBossScript& miniBoss(vec3 at) {
        Node& mb = world.create("MiniBoss", level);
        mb.setTag("MiniBoss");
        mb.setPosition(at);
        mb.addComponent<SphereCollider>().setRadius(2);
        auto& boss = mb.addComponent<MiniBossScript>();
        gc->miniBossChapter.push_back(&boss);
        return boss;
    }

    // The game's glove or TNT template at `from`, launched at `to` at 170 units per second.
    Ref<Node> launch(const char* templatePath, vec3 from, vec3 to) {
        Node* n = instantiate(Assets::load<Prefab>(templatePath), from, quat(1, 0, 0, 0), gc->mapLevelCurrent.get());
        if (!n) return nullptr;
        const vec3 v = glm::normalize(to - from) * 170.f;
        if (auto* g = n->getComponent<GloveBulletController>()) g->shoot(v);
        if (auto* t = n->getComponent<TNTBulletController>()) t->shoot(v);
        return n;
    }
    Ref<Node> glove(vec3 from, vec3 to) { return launch("Prefabs/Weapons/GloveBullet", from, to); }
    Ref<Node> tnt(vec3 from, vec3 to) { return launch("Prefabs/Weapons/TNTBullet", from, to); }

    // How many instances of a named effect template are in the level map.
    int effects(const char* name) {
        int n = 0;
        for (auto& c : level->children()) n += c->name() == name;
        return n;
    }
    int pooledInUse(const char* group) {
        int n = 0;
        for (auto& c : pool->find(group)->children()) n += c->activeSelf();
        return n;
    }
};

}  // namespace superweapon_test
