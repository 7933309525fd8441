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
#include "tests/game/content/StandIns.h"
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

// Panels of the game scene point at its other top-level nodes ("/GameplayController"): they
// only build inside the scene, which ScenesLoad covers.
bool usesScenePaths(const Json& j) {
    if (j.is_string()) return j.get<std::string>().rfind("/", 0) == 0;
    if (j.is_structured())
        for (auto& e : j)
            if (usesScenePaths(e)) return true;
    return false;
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

// A field that a real component does not know is a typo in content or a field the code still
// lacks; either way content and code disagree. (Stand-ins know no fields at all.)
void expectNoUnknownFields(const ErrorLog& log) {
    const std::string marker = " has no field ";
    for (auto& l : log.lines) {
        auto at = l.find(marker);
        if (at == std::string::npos) continue;
        auto start = l.rfind(' ', at - 1);
        std::string type =
            l.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
        if (realTypes().count(type)) ADD_FAILURE() << l;
    }
}

}  // namespace

TEST(ContentLoad, EveryComponentTypeIsRegistered) {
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
    EXPECT_TRUE(missingTypes(types).empty())
        << "content uses component types that are not registered: " << join(missingTypes(types))
        << " (see content/README-game.md)";
}

TEST(ContentLoad, EveryPrefabInstantiates) {
    realTypes();  // before this test's own world: it takes one to list them
    GameHarness h;
    Loader loader;
    std::set<std::string> standIns;
    int built = 0;
    for (auto& f : contentFiles("Prefabs")) {
        auto tree = loader.loadPrefab(f);
        ASSERT_TRUE(tree) << loader.error;
        if (usesScenePaths(*loader.file(f))) continue;
        auto missing = missingTypes(typesOf(*tree));
        standIns.insert(missing.begin(), missing.end());
        registerStandIns(missing);
        ErrorLog log;
        auto prefab = engine::Assets::load<engine::Prefab>(f);
        EXPECT_TRUE(prefab) << f << "\n" << log.text();
        engine::Node* n = prefab ? engine::instantiate(prefab) : nullptr;
        EXPECT_TRUE(!prefab || n) << f << "\n" << log.text();
        if (!n) continue;
        expectNoUnknownFields(log);
        h.world().destroy(n);
        h.step();
        ++built;
    }
    EXPECT_GT(built, 300);
    if (!standIns.empty()) std::cout << "[ content ] built with stand-ins for: " << join(standIns) << "\n";
}

TEST(ContentLoad, ScenesLoad) {
    realTypes();
    for (const char* scene : {"LoadingScene", "Gameplay"}) {
        SCOPED_TRACE(scene);
        Loader loader;
        std::set<std::string> types;
        for (auto& n : loader.loadScene(std::string("Scenes/") + scene)) types.merge(typesOf(*n));
        ASSERT_FALSE(types.empty()) << loader.error;
        auto missing = missingTypes(types);
        registerStandIns(missing);
        if (!missing.empty())
            std::cout << "[ content ] scene " << scene << " built with stand-ins for: " << join(missing) << "\n";
        GameHarness h;
        ErrorLog log;
        EXPECT_TRUE(h.loadScene(scene)) << log.text();
        expectNoUnknownFields(log);
    }
}
