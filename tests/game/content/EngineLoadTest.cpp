// Loads the authored content through the real loader: every prefab and scene must build with
// every field accepted. Shapes are checked by the other content tests straight from the JSON;
// this one catches what only the loader knows (field types, node paths, asset paths).
#include <gtest/gtest.h>

#include <set>

#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "tests/game/content/ContentTree.h"
#include "tests/support/GameHarness.h"

using namespace contenttest;

namespace {

std::vector<std::string> contentFiles(const std::string& folder) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(contentDir() / folder)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        auto rel = std::filesystem::relative(e.path(), contentDir()).generic_string();
        out.push_back(rel.substr(0, rel.size() - 5));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::set<std::string> typesOf(const TNode& root) {
    std::set<std::string> types;
    root.walk([&](const TNode& n) {
        for (auto& c : n.comps) types.insert(c.type);
    });
    return types;
}

// Component types a file uses (nested prefabs included) that nothing has registered yet.
std::set<std::string> missingTypes(const std::set<std::string>& types) {
    std::set<std::string> missing;
    for (auto& t : types)
        if (!engine::ComponentRegistry::instance().has(t)) missing.insert(t);
    return missing;
}

std::string join(const std::set<std::string>& s) {
    std::string out;
    for (auto& x : s) out += (out.empty() ? "" : ", ") + x;
    return out;
}

// Collects error lines so a failed load says why.
struct ErrorLog {
    ErrorLog() {
        previous = engine::log::setSink([this](engine::log::Level l, std::string_view m) {
            if (l >= engine::log::Level::Warn) lines.emplace_back(m);
        });
    }
    ~ErrorLog() { engine::log::setSink(previous); }
    std::string text() const {
        std::string t;
        for (auto& l : lines) t += l + "\n";
        return t;
    }
    std::vector<std::string> lines;
    engine::log::Sink previous;
};

}  // namespace

TEST(ContentLoad, EveryComponentTypeIsRegistered) {
    GameHarness h;  // registers every engine and game component type
    Loader loader;
    std::set<std::string> types;
    for (const char* folder : {"Prefabs", "Scenes"})
        for (auto& f : contentFiles(folder)) {
            if (f == "Scenes/BuildOrder") continue;
            if (f.rfind("Scenes/", 0) == 0) {
                for (auto& n : loader.loadScene(f)) types.merge(typesOf(*n));
            } else if (auto n = loader.loadPrefab(f)) {
                types.merge(typesOf(*n));
            }
        }
    EXPECT_TRUE(missingTypes(types).empty()) << "content uses component types that are not registered: "
                                             << join(missingTypes(types)) << " (see content/README-game.md)";
}

TEST(ContentLoad, EveryPrefabInstantiates) {
    GameHarness h;
    Loader loader;
    std::map<std::string, std::set<std::string>> waiting;  // file -> missing types
    int built = 0;
    for (auto& f : contentFiles("Prefabs")) {
        auto tree = loader.loadPrefab(f);
        ASSERT_TRUE(tree) << loader.error;
        auto missing = missingTypes(typesOf(*tree));
        if (!missing.empty()) {
            waiting[f] = missing;
            continue;
        }
        ErrorLog log;
        auto prefab = engine::Assets::load<engine::Prefab>(f);
        ASSERT_TRUE(prefab) << f << "\n" << log.text();
        engine::Node* n = engine::instantiate(prefab);
        ASSERT_TRUE(n) << f << "\n" << log.text();
        h.world().destroy(*n);
        h.step();
        ++built;
    }
    EXPECT_GT(built, 0);
    if (!waiting.empty()) {
        std::set<std::string> all;
        for (auto& [f, m] : waiting) all.insert(m.begin(), m.end());
        std::cout << "[ content ] " << waiting.size() << " prefabs wait for component types: " << join(all) << "\n";
    }
}

TEST(ContentLoad, ScenesLoad) {
    for (const char* scene : {"LoadingScene", "Gameplay"}) {
        SCOPED_TRACE(scene);
        Loader loader;
        std::set<std::string> types;
        for (auto& n : loader.loadScene(std::string("Scenes/") + scene)) types.merge(typesOf(*n));
        ASSERT_FALSE(types.empty()) << loader.error;
        GameHarness h;
        auto missing = missingTypes(types);
        if (!missing.empty()) {
            std::cout << "[ content ] scene " << scene << " waits for component types: " << join(missing) << "\n";
            continue;
        }
        ErrorLog log;
        EXPECT_TRUE(h.loadScene(scene)) << log.text();
    }
}
