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
// "shader": "World/Water" draws the mesh as open water in the ordinary pass: its texture is
// a wave map (r, g: the slope across and along, b: height, a: foam noise, each tiling), laid
// three times in different directions and sizes and moved by the material's offset (whole
// tiles of offset.x move every layer by whole tiles, so an offset kept in [0, 1) never jumps);
// colour from deep to shallow toward u = 0 (the shore), the sky and the sun's glints in the
// swells, and foam breaking against the shore; lit but without shadows.
// Every member is optional; a bad member logs and keeps its default. A material with "sky"
// is a sky theme: RenderSettings::skybox or a camera's Skybox draws its gradient.
//
// Effect materials (for CommandBuffer draws) name a built-in shader and carry named values:
//   "Hidden/Outliner": soft outlines. Pass 1 then pass 0 draw a renderer's silhouette (all of
//   it into green, the part in front of the scene into red; "_MainTex" with "_Cutoff" and
//   "_DoClip" = 1 cuts out texels below the cutoff); pass 3 prepares the image for blurring;
//   pass 2 blurs it along "_BlurDirection" (x, y: 1 spreads 8 texels per tap, 4 taps each
//   way), and with "_FromSilhouette" = 1 blurs the silhouettes themselves as pass 3 and
//   pass 2 one after the other would, in one pass less; pass 4 lays the blurred outline over the target in
//   "_OutlineColor", at
//   "_OutlineInFrontOpacity" where the object is hidden behind the scene.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

inline constexpr const char* kWaterShader = "World/Water";

class Material {
public:
    Material() : id_(nextId()) {}
    explicit Material(Color c, std::shared_ptr<Texture> tex = nullptr, std::string n = {})
        : color(c), texture(std::move(tex)), name(std::move(n)), id_(nextId()) {}
    Material(const Material& o) : Material(o.color, o.texture, o.name) { copyLook(o); }
    Material& operator=(const Material& o) {
        if (this == &o) return *this;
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
    bool dead = false;  // desaturated grey, darker: the look of a fallen character
    bool doubleSided = false;
    bool castShadows = true;
    vec2 tiling{1.f};
    vec2 offset{0.f};
    // > 0: the texture is laid on the world's x and z at this many repeats a unit (before
    // tiling and offset) instead of on the mesh's own coordinates: ground that tiles evenly
    // however its slab is scaled.
    float worldUV = 0;
    float alphaCutoff = 0;           // texels with alpha below are cut out (opaque materials)
    std::optional<SkyGradient> sky;  // set: this material is a sky theme
    // The gradient this material shows as a sky: `sky` when set, else one made from `color`
    // (the colour at the top, lighter at the horizon, darker below), so any material can be
    // a theme.
    SkyGradient skyGradient() const {
        if (sky) return *sky;
        auto mixTo = [](const Color& a, const Color& b, float t) {
            return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.f);
        };
        return {mixTo(color, color, 0), mixTo(color, Color(1, 1, 1), 0.55f), mixTo(color, Color(0, 0, 0), 0.4f), 0.6f};
    }
    std::string shader;  // empty: the standard look; else a built-in effect shader

    // Named values for effect shaders. "_MainTex" is `texture`. Draws look up a name here
    // first, then among the command buffer's globals.
    void setFloat(const std::string& key, float v) { setVector(key, vec4(v, 0, 0, 0)); }
    void setVector(const std::string& key, const vec4& v) {
        for (auto& [k, value] : values_)
            if (k == key) {
                value = v;
                return;
            }
        values_.emplace_back(key, v);
    }
    void setColor(const std::string& key, const Color& c) { setVector(key, c.toVec4()); }
    const vec4* findVector(const std::string& key) const {
        for (auto& [k, value] : values_)
            if (k == key) return &value;
        return nullptr;
    }
    float getFloat(const std::string& key, float fallback = 0) const {
        const vec4* v = findVector(key);
        return v ? v->x : fallback;
    }
    void setTexture(const std::string& key, std::shared_ptr<Texture> t) {
        if (key == "_MainTex") texture = std::move(t);
    }
    bool hasTexture(const std::string& key) const { return key == "_MainTex" && texture != nullptr; }

    // Unique per material object (copies get their own).
    uint32_t id() const { return id_; }
    // Whether two materials draw exactly alike: every field a mesh draw reads is equal. The
    // renderer draws renderers of alike materials in one instanced batch even when each has
    // its own object (a content "color" gives every renderer its own material). A new field
    // that changes how a mesh is drawn must join lookKey() in Material.cpp.
    static bool sameLook(const Material& a, const Material& b);
    // A strict order in which alike materials sit together (ties: sameLook).
    static bool lookBefore(const Material& a, const Material& b);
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
        worldUV = o.worldUV;
        alphaCutoff = o.alphaCutoff;
        sky = o.sky;
        shader = o.shader;
        values_ = o.values_;
    }
    static uint32_t nextId() {
        static std::atomic<uint32_t> next{1};
        return next++;
    }
    std::vector<std::pair<std::string, vec4>> values_;
    uint32_t id_;
};

}  // namespace engine
