/*
 * Turns JSON text into a PhysicsSettings value and hands it to the current world's physics.
 * Parsing works on a copy of the settings it is given, while a small reader checks types and
 * ranges and remembers the first error. A closing lambda returns either the finished copy or that
 * error, so half-read settings are not handed out. Applying needs an existing World, starts from
 * its present settings and stores the result only after a complete parse.
 */
#include "engine/content/PhysicsSetup.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Reading stops at the first problem; `where` names the place in the file for the log line.
struct Reader {
    std::string error;

    // Later messages are dropped, so the log names the first problem found even when checks go on
    // after it. The constant false lets a check report and leave in one return statement.
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }

    bool number(const Json& v, const std::string& where, float& out, float min, float max) {
        if (!v.is_number()) return fail(where, std::string("expected a number, got ") + v.type_name());
        // The range is tested as double, before narrowing. The float limits widen with their
        // rounding: 0.1f becomes about 0.1000000015, so a plain 0.1 in the file still passes as
        // fixedDeltaTime.
        double d = v.get<double>();
        if (!std::isfinite(d) || d < min || d > max)
            return fail(where, fmt::format("{} is outside {}..{}", d, min, max));
        out = static_cast<float>(d);
        return true;
    }

    bool integer(const Json& v, const std::string& where, int& out, int min, int max) {
        if (!v.is_number_integer()) return fail(where, std::string("expected an integer, got ") + v.type_name());
        // Read at 64 bits so that 4294967297 fails the range test instead of being cut to 1.
        auto i = v.get<int64_t>();
        if (i < min || i > max) return fail(where, fmt::format("{} is outside {}..{}", i, min, max));
        out = static_cast<int>(i);
        return true;
    }

    bool vector3(const Json& v, const std::string& where, vec3& out) {
        if (!v.is_array() || v.size() != 3) return fail(where, "expected [x, y, z]");
        for (int i = 0; i < 3; ++i)
            if (!number(v[i], fmt::format("{}[{}]", where, i), out[i], -1e6f, 1e6f)) return false;
        return true;
    }

    bool layer(const Json& v, const std::string& where, const std::map<std::string, int>& names, int& out) {
        // A string is looked up as a name, so "10" in quotes is not layer 10 unless layerNames
        // says so. The numbers in the table were range-checked when it was filled.
        if (v.is_string()) {
            auto it = names.find(v.get<std::string>());
            if (it == names.end()) return fail(where, "\"" + v.get<std::string>() + "\" is not in layerNames");
            out = it->second;
            return true;
        }
        return integer(v, where, out, 0, 31);
    }
};

}  // namespace

std::optional<PhysicsSettings> parsePhysicsSettings(std::string_view text, const PhysicsSettings& base,
                                                    std::string& error) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = e.what();
        return std::nullopt;
    }
    Reader r;
    PhysicsSettings s = base;
    // The file is the whole collision table: a pair it does not name collides.
    s.collisionMatrix = PhysicsSettings::allLayers();
    std::map<std::string, int> names;

    auto done = [&]() -> std::optional<PhysicsSettings> {
        if (!r.error.empty()) {
            error = r.error;
            return std::nullopt;
        }
        return s;
    };

    if (!doc.is_object()) {
        r.fail("(top)", "expected an object");
        return done();
    }
    // Names first: the pairs below may use them wherever the file puts them.
    if (auto it = doc.find("layerNames"); it != doc.end()) {
        if (!it->is_object())
            r.fail("layerNames", "expected an object of name: layer");
        else
            for (auto& [name, value] : it->items()) {
                int l = 0;
                // On failure the error stays in r, and the main loop below ends before it reads a
                // key.
                if (!r.integer(value, "layerNames." + name, l, 0, 31)) break;
                names[name] = l;
            }
    }
    // nlohmann's default object iterates in key order, so "ignore" comes before "layerNames" here;
    // without the separate pass above, the names would still be missing.
    for (auto& [key, value] : doc.items()) {
        if (!r.error.empty()) break;
        if (key == "layerNames") continue;
        if (key == "gravity") {
            r.vector3(value, key, s.gravity);
        } else if (key == "fixedDeltaTime") {
            r.number(value, key, s.fixedDeltaTime, 1e-4f, 0.1f);
        } else if (key == "solverIterations") {
            r.integer(value, key, s.solverIterations, 1, 1000);
        } else if (key == "sleepLinearThreshold") {
            r.number(value, key, s.sleepLinearThreshold, 0.f, 1e6f);
        } else if (key == "sleepAngularThreshold") {
            r.number(value, key, s.sleepAngularThreshold, 0.f, 1e6f);
        } else if (key == "fallLimit") {
            r.number(value, key, s.fallLimit, -1e9f, 1e9f);
        } else if (key == "ignore") {
            if (!value.is_array()) {
                r.fail(key, "expected an array of {\"layers\": [a, b], \"why\": \"...\"}");
                break;
            }
            for (size_t i = 0; i < value.size() && r.error.empty(); ++i) {
                const Json& pair = value[i];
                const std::string where = fmt::format("ignore[{}]", i);
                if (!pair.is_object()) {
                    r.fail(where, "expected an object");
                    break;
                }
                // An unknown key does not leave the entry at once; the error it records ends the
                // outer loop and makes done() drop the settings.
                for (auto& [k, v] : pair.items())
                    if (k != "layers" && k != "why") r.fail(fmt::format("{}.{}", where, k), "unknown key");
                auto layers = pair.find("layers");
                if (layers == pair.end() || !layers->is_array() || layers->size() != 2) {
                    r.fail(where + ".layers", "expected two layers");
                    break;
                }
                int a = 0, b = 0;
                if (!r.layer((*layers)[0], where + ".layers[0]", names, a) ||
                    !r.layer((*layers)[1], where + ".layers[1]", names, b))
                    break;
                auto why = pair.find("why");
                if (why == pair.end() || !why->is_string() || why->get<std::string>().empty())
                    log::warn("physics settings: {} ({} / {}) gives no reason in \"why\"", where, a, b);
                // Both rows are cleared to keep the table symmetric: for layers 16 and 10, row 16
                // loses bit 10 and row 10 loses bit 16. Both numbers are within 0..31 here, which
                // keeps the unsigned shift valid. A repeated pair changes nothing more.
                s.collisionMatrix[a] &= ~(1u << b);
                s.collisionMatrix[b] &= ~(1u << a);
            }
        } else {
            r.fail(key, "unknown key");  // almost always a typo
        }
    }
    return done();
}

bool applyPhysicsSettings(const std::string& contentPath) {
    World* world = World::currentOrNull();
    if (!world) {
        log::error("physics settings '{}': no world yet; apply them once the World is created", contentPath);
        return false;
    }
    auto text = Assets::readText(contentPath);
    if (!text) {
        log::error("physics settings '{}' not found under {}; physics keeps its defaults", contentPath,
                   Assets::contentRoot().string());
        return false;
    }
    auto& physics = world->service<PhysicsWorld>();
    std::string error;
    // With the current settings as base, two files applied in turn add up for the plain keys,
    // while the layer table comes from the second alone.
    auto settings = parsePhysicsSettings(*text, physics.settings(), error);
    if (!settings) {
        log::error("{}: {}; physics keeps its current settings", contentPath, error);
        return false;
    }
    physics.setSettings(*settings);
    return true;
}

}  // namespace engine
