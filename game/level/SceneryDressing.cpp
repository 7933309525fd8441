#include "game/level/SceneryDressing.h"

#include "engine/content/Prefab.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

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
}

engine::Node* SceneryDressing::shown() const { return shown_.get(); }
