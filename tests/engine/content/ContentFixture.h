/*
 * Lets a content test write files, load them and see in what order the loaded objects were filled
 * and woken. SetUp points Assets at an empty folder, registers the loaders and both components,
 * catches the log and makes the world last. TearDown drops the world first, while the log is still
 * caught, and deletes the folder last.
 */
#pragma once
// A throwaway content folder, a world, a log catcher and a few components to load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/EngineModules.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace testing_content {

using namespace engine;

// Something for a component reference to point at; its id shows whether its own fields were filled
// by then.
struct Other : Component {
    ENGINE_COMPONENT(Other)
    int id = 0;
    void fields(Fields& f) override { f("id", id); }
};

// Records what its hooks saw, so tests can tell whether fields were set before awake.
struct Probe : Component {
    ENGINE_COMPONENT(Probe)
    enum class Mode { A, B, C };
    // Not a component: a plain struct with a fields() of its own, used both alone and as a list
    // element.
    struct Stats {
        int a = 0;
        float b = 0;
        void fields(Fields& f) {
            f("a", a);
            f("b", b);
        }
    };

    bool flag = false;
    int hp = 1;
    float speed = 0;
    double precise = 0;
    std::string label;
    vec2 size{0.f};
    vec3 offset{0.f};
    vec4 rect{0.f};
    quat turn{1.f, 0.f, 0.f, 0.f};
    Color tint;
    Mode mode = Mode::A;
    std::vector<bool> bits;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> names;
    std::vector<vec3> points;
    Stats stats;
    std::vector<Stats> waves;
    Ref<Node> target;
    Ref<Other> other;
    std::vector<Ref<Node>> targets;

    int awakeCount = 0, enableCount = 0;
    // Differs from hp's default of 1, so a probe that never woke can be told from one that woke
    // before its fields were set.
    int hpAtAwake = -1;
    Node* targetAtAwake = nullptr;
    Other* otherAtAwake = nullptr;
    int otherIdAtAwake = -1;

    // Ties each key to its member; a member without a line here cannot be reached through Fields.
    void fields(Fields& f) override {
        f("flag", flag);
        f("hp", hp);
        f("speed", speed);
        f("precise", precise);
        f("label", label);
        f("size", size);
        f("offset", offset);
        f("rect", rect);
        f("turn", turn);
        f("tint", tint);
        f("mode", mode);
        f("bits", bits);
        f("ints", ints);
        f("floats", floats);
        f("names", names);
        f("points", points);
        f("stats", stats);
        f("waves", waves);
        f("target", target);
        f("other", other);
        f("targets", targets);
    }
    void awake() override {
        ++awakeCount;
        hpAtAwake = hp;
        // Resolved during awake itself: a reference filled in later leaves null here even though
        // target is good by the time a test looks.
        targetAtAwake = target.get();
        otherAtAwake = other.get();
        // -1 means no reference yet, 0 that Other was there but still had its default id.
        otherIdAtAwake = otherAtAwake ? otherAtAwake->id : -1;
    }
    void onEnable() override { ++enableCount; }
};

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run side by side apart.
        root_ =
            std::filesystem::temp_directory_path() / ("throwline_content_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an earlier run could still hold files.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        Assets::setContentRoot(root_);
        registerContentLoaders();
        ComponentRegistry::instance().add<Probe>();
        ComponentRegistry::instance().add<Other>();
        // The sink captures this, so TearDown has to put the old one back before the fixture goes.
        previous_ = log::setSink([this](log::Level level, std::string_view line) {
            if (level == log::Level::Error) errors.emplace_back(line);
            if (level == log::Level::Warn) warnings.emplace_back(line);
        });
        world = std::make_unique<World>();
    }
    void TearDown() override {
        world.reset();
        Assets::clearCache();
        log::setSink(previous_);
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& path, const std::string& text) {
        auto p = root_ / path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // True when some logged error contains every piece.
    bool loggedError(std::initializer_list<std::string> pieces) const {
        // All the pieces have to be in the same line, in any order; pieces spread over several
        // errors do not count.
        for (auto& e : errors) {
            bool all = true;
            for (auto& p : pieces) all = all && e.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    std::string allErrors() const {
        std::string s;
        for (auto& e : errors) s += "  " + e + "\n";
        return s;
    }

    std::filesystem::path root_;
    std::unique_ptr<World> world;
    std::vector<std::string> errors, warnings;
    log::Sink previous_;
};

}  // namespace testing_content
