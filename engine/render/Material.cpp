/*
 * Turns JSON text into a Material and compares materials by how they look. The registered loader
 * finds the file for a content path and reads its text, which fromJson() walks member by member. A
 * bad member is logged and costs only itself, so fromJson() gives back a usable material even for
 * broken text, while a missing file makes the loader return null. The two comparisons at the end
 * share one key, so equality and order count the same fields.
 */
#include "engine/render/Material.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using nlohmann::json;

// Accepts six or eight hex digits, with or without the leading #, or an array of 3 or 4 numbers.
// `out` is written only after the whole value has passed, so the caller's default survives a false
// return.
bool parseColor(const json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) return false;
        // std::stoul() would stop quietly at the first character that is not a hex digit, and
        // would also accept a sign or leading space, so each character is checked before it.
        for (char ch : s)
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
        // With eight digits alpha is the lowest byte: "#ff800080" gives v >> 8 = 0xff8000 for the
        // colour and 0x80 / 255, about 0.5, for alpha.
        unsigned long v = std::stoul(s, nullptr, 16);
        if (s.size() == 6)
            out = Color::fromHex(unsigned(v));
        else
            out = Color::fromHex(unsigned(v >> 8), float(v & 0xFF) / 255.f);
        return true;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    // An array of three leaves c[3] at 1, so the colour is opaque. The numbers are not clamped;
    // values above 1 pass through.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[i] = j[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Like parseColor(), leaves `out` alone unless the value is exactly two numbers.
bool parseVec2(const json& j, vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

}  // namespace

std::shared_ptr<Material> Material::fromJson(std::string_view text, const std::string& name) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the check below catches.
    json j = json::parse(text, nullptr, false);
    auto m = std::make_shared<Material>();
    m->name = name;
    if (j.is_discarded() || !j.is_object()) {
        log::error("Material '{}': not a JSON object; using plain white", name);
        return m;
    }
    auto bad = [&](const char* key, const char* want) {
        log::warn("Material '{}': \"{}\" should be {}; keeping the default", name, key, want);
    };
    // nlohmann::json holds object members sorted by key, not in file order, so "texture" is
    // handled before "textureWrap" wherever the two stand in the file.
    for (auto& [key, v] : j.items()) {
        if (key == "color") {
            if (!parseColor(v, m->color)) bad("color", "[r, g, b(, a)] or \"#rrggbb(aa)\"");
        } else if (key == "texture") {
            // An empty path means no texture and never reaches the loader.
            if (v.is_string())
                m->texture = v.get<std::string>().empty() ? nullptr : Assets::load<Texture>(v.get<std::string>());
            else
                bad("texture", "a texture path");
        } else if (key == "lit" || key == "dead" || key == "doubleSided" || key == "castShadows") {
            if (!v.is_boolean()) {
                bad(key.c_str(), "true or false");
                continue;
            }
            bool b = v.get<bool>();
            if (key == "lit")
                m->lit = b;
            else if (key == "dead")
                m->dead = b;
            else if (key == "doubleSided")
                m->doubleSided = b;
            else
                m->castShadows = b;
        } else if (key == "blend") {
            std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "opaque")
                m->blend = BlendMode::Opaque;
            else if (s == "transparent")
                m->blend = BlendMode::Transparent;
            else if (s == "additive")
                m->blend = BlendMode::Additive;
            else
                bad("blend", "\"opaque\", \"transparent\" or \"additive\"");
        } else if (key == "tiling") {
            if (!parseVec2(v, m->tiling)) bad("tiling", "[x, y]");
        } else if (key == "offset") {
            if (!parseVec2(v, m->offset)) bad("offset", "[x, y]");
        } else if (key == "sky") {
            // Filled apart from the material and stored only if each member given is good: a bad
            // "bottom" throws away a good "top" too. Members left out keep the defaults of
            // SkyGradient.
            SkyGradient g;
            bool ok = v.is_object();
            if (ok && v.contains("top")) ok = parseColor(v["top"], g.top);
            if (ok && v.contains("horizon")) ok = parseColor(v["horizon"], g.horizon);
            if (ok && v.contains("bottom")) ok = parseColor(v["bottom"], g.bottom);
            if (ok && v.contains("exponent")) {
                ok = v["exponent"].is_number();
                if (ok) g.exponent = v["exponent"].get<float>();
            }
            if (ok)
                m->sky = g;
            else
                bad("sky", "{\"top\", \"horizon\", \"bottom\": colours, \"exponent\": a number}");
        } else if (key == "worldUV") {
            // A negative number is refused just like a wrong type, and worldUV stays 0.
            if (v.is_number() && v.get<float>() >= 0)
                m->worldUV = v.get<float>();
            else
                bad("worldUV", "a number of repeats a world unit (0: the mesh's own coordinates)");
        } else if (key == "textureWrap") {
            // A property of the image, set here because the material is where content says
            // how an image is laid: every user of a tiling ground image wants it repeated.
            std::string w = v.is_string() ? v.get<std::string>() : "";
            if (w != "repeat" && w != "clamp")
                bad("textureWrap", "\"repeat\" or \"clamp\"");
            else if (m->texture)
                m->texture->setWrap(w == "repeat" ? TextureWrap::Repeat : TextureWrap::Clamp);
            else
                log::warn("Material '{}': \"textureWrap\" needs a \"texture\" before it; ignored", name);
        } else if (key == "shader") {
            // Content may only name the mesh looks drawn in the ordinary pass.
            if (v.is_string() && v.get<std::string>() == kWaterShader)
                m->shader = v.get<std::string>();
            else
                bad("shader", "\"World/Water\"");
        } else if (key == "alphaCutoff") {
            if (v.is_number())
                m->alphaCutoff = v.get<float>();
            else
                bad("alphaCutoff", "a number");
        } else {
            log::warn("Material '{}': unknown member \"{}\" ignored", name, key);
        }
    }
    return m;
}

void Material::registerLoader() {
    // Makes repeated calls harmless: only the first one registers the loader.
    static bool done = false;
    if (done) return;
    done = true;
    Assets::registerLoader<Material>([](const std::string& path) -> std::shared_ptr<Material> {
        auto file = Assets::resolve(path, {".mat.json", ".json"});
        if (!file) {
            log::error("Material '{}': no such material file under the content folder", path);
            return nullptr;
        }
        // readText() is given a path relative to the content root, so the resolved file is made
        // relative first. The material is named after the path that was asked for, not after the
        // file found.
        auto text = Assets::readText(file->lexically_relative(Assets::contentRoot()).generic_string());
        return text ? fromJson(*text, path) : nullptr;
    });
}

namespace {

// The fields that decide whether two materials look alike; name, id, sky and the named values take
// no part. Textures compare by pointer, so equal images in two Texture objects count as different.
// std::cref makes the tuple hold a reference to `shader` instead of a copy, so a key must not
// outlive its material.
auto lookKey(const Material& m) {
    return std::make_tuple(m.color.r, m.color.g, m.color.b, m.color.a, m.texture.get(), m.lit, m.blend, m.dead,
                           m.doubleSided, m.castShadows, m.tiling.x, m.tiling.y, m.offset.x, m.offset.y, m.worldUV,
                           m.alphaCutoff, std::cref(m.shader));
}

}  // namespace

// The address test settles the case of one shared material without building any key.
bool Material::sameLook(const Material& a, const Material& b) { return &a == &b || lookKey(a) == lookKey(b); }
// Compares field by field in the order of lookKey(), so colour decides first and `shader` last.
bool Material::lookBefore(const Material& a, const Material& b) { return lookKey(a) < lookKey(b); }

}  // namespace engine
