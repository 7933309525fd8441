#include "game/level/SceneryDressing.h"

#include <cmath>

#include "engine/content/Prefab.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

void SceneryDressing::fields(engine::Fields& f) {
    // A chapter names one dressing per theme but shows one, and a long session meets every
    // chapter's set: each is read when it is built and let go with its level, not kept for ever.
    std::vector<std::string> paths;
    f("themes", paths);
    if (!paths.empty()) {
        themes.clear();
        for (auto& p : paths) themes.push_back(p.empty() ? nullptr : engine::Prefab::deferred(p));
    }
    f("theme", theme);
    f("water", water);
}

void SceneryDressing::start() {
    if (!shown_) show(theme);
}

void SceneryDressing::show(int index) {
    if (themes.empty()) return;
    const int count = static_cast<int>(themes.size());
    const int t = ((index % count) + count) % count;
    if (shown_ && shownTheme_ == t) return;
    if (engine::Node* old = shown_.get()) {
        old->setActive(false);  // gone from this frame's picture; freed at its end
        world().destroy(old);
    }
    shown_.reset();
    shownTheme_ = t;
    theme = t;
    if (!themes[size_t(t)]) {
        engine::log::warn("SceneryDressing on '{}': theme {} has no prefab; the chapter stays bare", node().name(), t);
        return;
    }
    shown_ = engine::instantiate(themes[size_t(t)], &node());
    findWater();
}

void SceneryDressing::findWater() {
    waterMaterial_.reset();
    engine::Node* shown = shown_.get();
    if (!shown || water.empty()) return;
    for (engine::MeshRenderer* r : shown->getComponentsInChildren<engine::MeshRenderer>(true))
        for (const auto& m : r->materials)
            if (m && m->name == water) waterMaterial_ = m;
}

void SceneryDressing::update() {
    if (!waterMaterial_) return;
    // Slow on purpose: a swell every 6 units comes in at about half a unit a second (the
    // shader's other layers move by whole multiples of it). The texture repeats every unit of
    // offset: kept in [0, 1), so a long session stays precise.
    const double t = world().time().time;
    auto at = [](double u, double v) {
        return engine::vec2(static_cast<float>(std::fmod(u, 1.0)), static_cast<float>(std::fmod(v, 1.0)));
    };
    waterMaterial_->offset = at(0.02 * t, 0.01 * std::sin(t * 0.45));
}

engine::Node* SceneryDressing::shown() const { return shown_.get(); }
