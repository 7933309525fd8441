#pragma once
// Material: how a mesh looks. Colour times an optional texture, lit by the scene's
// directional light or unlit, opaque or blended, and the "dead" look (desaturated grey) that
// fallen characters take.
//
// Materials are shared: every renderer using one changes with it. To change one object only,
// take its renderer's material instance (MeshRenderer::materialInstance), which is a copy.
//
// Content: Assets::load<Material>("Materials/Enemy") reads Materials/Enemy.json (or
// .mat.json):
//   { "color": [r, g, b, a] | "#rrggbb", "texture": "Textures/Skin", "lit": true,
//     "blend": "opaque" | "transparent" | "additive", "dead": false, "doubleSided": false,
//     "tiling": [1, 1], "offset": [0, 0], "alphaCutoff": 0, "castShadows": true,
//     "sky": { "top": [r, g, b], "horizon": [r, g, b], "bottom": [r, g, b], "exponent": 0.6 } }
// Every member is optional; a bad member logs and keeps its default. A material with "sky"
// is a sky theme: RenderSettings::skybox or a camera's Skybox draws its gradient.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A vertical gradient drawn behind everything: horizon colour at eye level, blending to the
// top colour above and the bottom colour below; `exponent` < 1 widens the horizon band.
struct SkyGradient {
    Color top{0.25f, 0.5f, 0.9f, 1.f};
    Color horizon{0.75f, 0.87f, 1.f, 1.f};
    Color bottom{0.45f, 0.5f, 0.55f, 1.f};
    float exponent = 0.6f;
};

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
public:
    Material() : id_(nextId()) {}
    explicit Material(Color c, std::shared_ptr<Texture> tex = nullptr, std::string n = {})
        : color(c), texture(std::move(tex)), name(std::move(n)), id_(nextId()) {}
    Material(const Material& o) : Material(o.color, o.texture, o.name) { copyLook(o); }
    Material& operator=(const Material& o) {
        color = o.color;
        texture = o.texture;
        name = o.name;
        copyLook(o);
        return *this;
    }

    static std::shared_ptr<Material> create(Color color, std::shared_ptr<Texture> texture = nullptr,
                                            std::string name = {}) {
        return std::make_shared<Material>(color, std::move(texture), std::move(name));
    }
    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }
    static std::shared_ptr<Material> fromJson(std::string_view text, const std::string& name);
    static void registerLoader();

    Color color;
    std::shared_ptr<Texture> texture;  // null: plain colour
    std::string name;
    bool lit = true;
    BlendMode blend = BlendMode::Opaque;
    bool dead = false;          // desaturated grey, darker: the look of a fallen character
    bool doubleSided = false;
    bool castShadows = true;
    vec2 tiling{1.f};
    vec2 offset{0.f};
    float alphaCutoff = 0;      // texels with alpha below are cut out (opaque materials)
    std::optional<SkyGradient> sky;  // set: this material is a sky theme

    // Unique per material object (copies get their own): the renderer sorts draws by it.
    uint32_t id() const { return id_; }
    bool transparent() const { return blend != BlendMode::Opaque; }

private:
    void copyLook(const Material& o) {
        lit = o.lit;
        blend = o.blend;
        dead = o.dead;
        doubleSided = o.doubleSided;
        castShadows = o.castShadows;
        tiling = o.tiling;
        offset = o.offset;
        alphaCutoff = o.alphaCutoff;
        sky = o.sky;
    }
    static uint32_t nextId() {
        static std::atomic<uint32_t> next{1};
        return next++;
    }
    uint32_t id_;
};

}  // namespace engine
