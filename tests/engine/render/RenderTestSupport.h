#pragma once
// Small helpers shared by the render tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace rendertest {

// Collects every warning and error logged while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    engine::log::Sink previous;
    LogCapture() {
        previous = engine::log::setSink([this](engine::log::Level level, std::string_view msg) {
            if (level >= engine::log::Level::Warn) lines.emplace_back(msg);
        });
    }
    ~LogCapture() { engine::log::setSink(previous); }
    bool contains(const std::string& text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// A ball of about 3000 triangles in two sub-meshes (upper and lower half), every vertex on
// one bone ("Bone", at rest where the mesh is): dense enough for stand-ins.
inline std::shared_ptr<engine::Mesh> denseSkinnedBall() {
    auto ball = engine::Mesh::sphere(0.5f, 48, 32);
    const auto& idx = ball->indices();
    const uint32_t half = uint32_t(idx.size() / 6 * 3);
    ball->setData(ball->vertices(), idx, {{0, half}, {half, uint32_t(idx.size()) - half}});
    engine::Skin skin;
    skin.bones = {"Bone"};
    skin.bindPoses = {engine::mat4(1.f)};
    skin.weights.resize(ball->vertices().size());
    ball->setSkin(skin);
    return ball;
}

}  // namespace rendertest
