#pragma once
// GlassGlint: the shards of a broken pane catch the light as they tumble.
//
// Put on a glass wall or glass ground once it breaks. For `duration` seconds each shard
// brightens toward white when the sun's reflection off its broad face points at the camera
// (a short flash for all of them first), then every shard gets its own look back and the
// component removes itself. The shards get their own material copies: the pane next to it
// keeps its look.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

class GlassGlint : public engine::Component {
public:
    ENGINE_COMPONENT(GlassGlint)

    float duration = 2.5f;
    float flashTime = 0.25f;
    float sharpness = 24.f;  // higher: a narrower, brighter highlight

    void fields(engine::Fields& f) override;
    void start() override;
    void update() override;

    // How bright shard `i` is this frame, 0..1 (tests).
    float glintOf(size_t i) const { return i < shards_.size() ? shards_[i].glint : 0.f; }
    size_t shardCount() const { return shards_.size(); }

private:
    struct Shard {
        engine::Ref<engine::Node> node;
        engine::Color base;
        float glint = 0;
    };
    void collect();
    std::vector<Shard> shards_;
    float age_ = 0;
    bool collected_ = false;
};
