// The UI hub's effect pools.
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// ---- effect pools ----------------------------------------------------------------------------

// Groups of inactive effects, one group per effect name; each effect is handed out while
// inactive and goes back to the pool when it hides itself.
Node pool(const std::string& name, const std::vector<std::pair<std::string, int>>& groups) {
    Node p(name);
    for (auto& [effect, count] : groups) {
        Node g(effect);
        for (int i = 0; i < count; ++i)
            g.add(Node::nest("Prefabs/Effects/" + effect, effect + "_" + std::to_string(i)).active(false));
        p.add(g);
    }
    return p;
}

// Pooled texts that pop over the level ("HEADSHOT!"): a full-screen rect that catches nothing.
Node popPool(const std::string& name, const std::string& prefab, int count) {
    Node p = full(name);
    for (int i = 0; i < count; ++i) p.add(Node::nest(prefab, name + "_" + std::to_string(i)).active(false));
    return p;
}

// The UI hub's effects (build, turn win, progress, egg open), by group position: bursts of
// confetti-coloured particles drawn by the world's camera at the spot they are sent to.
Node uiEffectPool() {
    Node p("EffectGameplayPool");
    struct Kind {
        const char* name;
        int count;
        const char* start;
        const char* end;
        double speed;
    };
    const Kind kinds[4] = {{"BuildEffect", 3, "#ffd23c", "#ff9f1c00", 9},
                           {"BuiltEffectWinTurn", 3, "#34c759", "#3a86ff00", 12},
                           {"ProcessEffect", 4, "#ffffff", "#ffd23c00", 6},
                           {"EggOpenEffect", 2, "#ff4d5a", "#9b5de500", 14}};
    for (auto& k : kinds) {
        Node g(k.name);
        for (int i = 0; i < k.count; ++i) {
            Node e(std::string(k.name) + "_" + std::to_string(i));
            e.active(false).comp("ParticleSystem", {{"burstCount", 30},
                                                    {"lifetime", 0.8},
                                                    {"speed", k.speed},
                                                    {"speedRandom", 0.5},
                                                    {"gravity", 6},
                                                    {"spread", 180},
                                                    {"startColor", k.start},
                                                    {"endColor", k.end},
                                                    {"startSize", 0.6},
                                                    {"endSize", 0.1},
                                                    {"playOnAwake", true},
                                                    {"disableWhenDone", true}});
            g.add(e);
        }
        p.add(g);
    }
    return p;
}

}  // namespace gen::scenes
