/*
 * Turns JSON text into plans of nodes and components, recording mistakes with their file and
 * place. parseJson checks nesting and syntax; parsePrefab then descends through parseNode, which
 * calls itself for children and takes nested prefabs from Assets, applying overrides before the
 * node's own properties. Readers return false after adding a problem, and callers often gather the
 * results with &=, so one pass can report several mistakes. loadingChain is consulted to refuse a
 * prefab that contains itself.
 */
#include "engine/content/ContentPlan.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>

#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonNesting.h"
#include "engine/core/Log.h"

namespace engine::content {

// The dot is left out at the top: "name" under an empty place stays "name", while under
// "children[2]" it becomes "children[2].name".
Origin Origin::key(std::string_view name) const {
    Origin o{file, place};
    if (!o.place.empty()) o.place += '.';
    o.place += name;
    return o;
}

Origin Origin::index(size_t i) const { return {file, place + "[" + std::to_string(i) + "]"}; }

std::string Origin::describe(std::string_view message) const {
    if (place.empty()) return fmt::format("{}: {}", file, message);
    return fmt::format("{}: {}: {}", file, place, message);
}

void Problems::logAll() const {
    for (auto& l : lines_) log::error("{}", l);
}

// Each thread has its own chain, so a file being loaded on one thread is not taken for a cycle on
// another. It is handed out by reference, so changes by a caller persist.
std::vector<std::string>& loadingChain() {
    thread_local std::vector<std::string> chain;
    return chain;
}

// Labels a file by its path relative to the content root, with forward slashes. A path that does
// not resolve comes back unchanged, and a file outside the root keeps its full path. loadNested
// compares these labels with the loading chain, so entries there must have the same form.
std::string contentLabel(const std::string& contentPath, const char* ending) {
    auto file = Assets::resolve(contentPath, {ending});
    if (!file) return contentPath;
    auto rel = file->lexically_relative(Assets::contentRoot());
    // The relative path is empty when no purely textual route leads from the root to the file, and
    // starts with ".." when the file lies outside it.
    if (rel.empty() || rel.native().starts_with("..")) return file->generic_string();
    return rel.generic_string();
}

// Ten times deeper than any authored file (they nest under 20), far below what the loader's recursion
// can take.
constexpr int kMaxContentDepth = 200;

bool parseJson(std::string_view text, const std::string& file, Json& out, Problems& problems) {
    // The loader walks the tree recursively: a file nested deeper than any content has reason to
    // be is refused before it can overflow the stack.
    if (std::string deep = jsonNestingProblem(text, kMaxContentDepth); !deep.empty()) {
        problems.add({file, ""}, deep);
        return false;
    }
    try {
        // A failed parse throws before the assignment, so `out` keeps its former value.
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::exception& e) {  // parse_error, and out_of_range for a number too large
        // nlohmann prefixes "[json.exception.parse_error.101] "; the rest names line and column.
        std::string what = e.what();
        // The prefix ends at the first "] ", and skipping those two characters leaves text that
        // starts with the message proper.
        if (auto p = what.find("] "); what.starts_with("[json.exception") && p != std::string::npos)
            what = what.substr(p + 2);
        problems.add({file, ""}, what);
        return false;
    }
}

bool readRotationValue(const Json& j, quat& out, std::string& why) {
    // An empty array passes this test as well, so the size checks below are what refuse it.
    bool numbers = j.is_array() && std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
    if (numbers && j.size() == 3) {
        out = eulerToQuat(vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
        return true;
    }
    if (numbers && j.size() == 4) {
        // Content lists x, y, z, w, but the constructor takes w first.
        quat q(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
        float len = glm::length(q);
        // Written as a negated comparison so that a NaN length fails too; the second test catches
        // an infinite one.
        if (!(len > 1e-6f) || !std::isfinite(len)) {
            why = "a quaternion [x, y, z, w] must not be zero";
            return false;
        }
        // Content need not be normalised: [0, 0, 0, 2] becomes [0, 0, 0, 1].
        out = q / len;
        return true;
    }
    why = fmt::format("expected [x, y, z] Euler degrees or [x, y, z, w], got {}",
                      j.is_array() ? fmt::format("an array of {}", j.size()) : std::string(j.type_name()));
    return false;
}

namespace {

const char* kindOf(const Json& j) { return j.type_name(); }

// Hands `ok` back so a check can sit in a condition or guard an assignment with &&. The condition
// is evaluated before the call, so it must itself cope with a value of the wrong type.
bool expect(bool ok, const Json& j, const Origin& at, std::string_view what, Problems& problems) {
    if (!ok) problems.add(at, fmt::format("expected {}, got {}", what, kindOf(j)));
    return ok;
}

bool readVec3(const Json& j, const Origin& at, vec3& out, Problems& problems) {
    bool ok =
        j.is_array() && j.size() == 3 && std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
    if (!expect(ok, j, at, "an array of 3 numbers", problems)) return false;
    out = vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
}

bool readRotation(const Json& j, const Origin& at, quat& out, Problems& problems) {
    std::string why;
    if (readRotationValue(j, out, why)) return true;
    problems.add(at, why);
    return false;
}

bool readScale(const Json& j, const Origin& at, vec3& out, Problems& problems) {
    // One number scales all axes alike: 2 becomes (2, 2, 2).
    if (j.is_number()) {
        out = vec3(j.get<float>());
        return true;
    }
    bool ok =
        j.is_array() && j.size() == 3 && std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
    if (!expect(ok, j, at, "a number or an array of 3 numbers", problems)) return false;
    out = vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
}

bool readLayer(const Json& j, const Origin& at, int& out, Problems& problems) {
    // A number written with a fraction, such as 3.0, is stored as floating point and refused.
    if (!expect(j.is_number_integer(), j, at, "an integer", problems)) return false;
    // Read as 64 bits so the range check sees the real value: 4294967296 narrowed to 32 bits first
    // would pass as layer 0.
    auto v = j.get<int64_t>();
    if (v < 0 || v > 31) {
        problems.add(at, fmt::format("layer {} is outside 0..31", v));
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Expects an object, which callers check first. The loop goes on after an unknown key, so each one
// gets its own line, with the allowed keys listed for spotting a typo.
bool checkKeys(const Json& j, const Origin& at, std::initializer_list<std::string_view> allowed, std::string_view what,
               Problems& problems) {
    bool ok = true;
    for (auto& [k, v] : j.items()) {
        if (std::find(allowed.begin(), allowed.end(), k) == allowed.end()) {
            std::string list;
            for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            problems.add(at.key(k), fmt::format("unknown key \"{}\" in {} (allowed: {})", k, what, list));
            ok = false;
        }
    }
    return ok;
}

// The node properties shared by node objects and overrides.
bool applyNodeProperties(const Json& j, const Origin& at, NodePlan& node, Problems& problems) {
    // &= does not short-circuit, so a bad name does not hide a bad scale. Within each step &&
    // does, so a value of the wrong type is never assigned, and the comma expression turns the
    // assignment into true. A property that is absent leaves the node's value alone, which is how
    // values from a nested prefab survive.
    bool ok = true;
    if (auto it = j.find("name"); it != j.end())
        ok &= expect(it->is_string(), *it, at.key("name"), "a string", problems) &&
              (node.name = it->get<std::string>(), true);
    if (auto it = j.find("tag"); it != j.end())
        ok &= expect(it->is_string(), *it, at.key("tag"), "a string", problems) &&
              (node.tag = it->get<std::string>(), true);
    if (auto it = j.find("layer"); it != j.end()) ok &= readLayer(*it, at.key("layer"), node.layer, problems);
    if (auto it = j.find("active"); it != j.end())
        ok &= expect(it->is_boolean(), *it, at.key("active"), "true or false", problems) &&
              (node.active = it->get<bool>(), true);
    if (auto it = j.find("position"); it != j.end()) ok &= readVec3(*it, at.key("position"), node.position, problems);
    if (auto it = j.find("rotation"); it != j.end())
        ok &= readRotation(*it, at.key("rotation"), node.rotation, problems);
    if (auto it = j.find("scale"); it != j.end()) ok &= readScale(*it, at.key("scale"), node.scale, problems);
    return ok;
}

// On false the caller drops the component, though `out` may be partly filled. A missing or
// non-string type ends the parse at once; other mistakes are noted and the rest is still checked.
bool parseComponent(const Json& j, const Origin& at, int depth, ComponentPlan& out, Problems& problems) {
    if (!expect(j.is_object(), j, at, "a component object {\"type\": ..., \"fields\": {...}}", problems)) return false;
    bool ok = checkKeys(j, at, {"type", "enabled", "fields"}, "a component", problems);
    auto type = j.find("type");
    if (type == j.end()) {
        problems.add(at, "a component needs a \"type\"");
        return false;
    }
    if (!expect(type->is_string(), *type, at.key("type"), "a string", problems)) return false;
    out.type = type->get<std::string>();
    // An unknown type does not make the result false: the component stays in the plan, marked
    // missing, and its remaining keys are still checked.
    if (!ComponentRegistry::instance().has(out.type)) {
        // Like a missing script: the node loads without it, so content can name game types
        // that a build does not carry yet. Said once per type, with the first place seen.
        out.missing = true;
        static std::set<std::string> reported;
        if (reported.insert(out.type).second)
            log::error("{}",
                       at.key("type").describe(fmt::format(
                           "unknown component type \"{}\" (is its module registered?); nodes naming it load without it",
                           out.type)));
    }
    if (auto it = j.find("enabled"); it != j.end())
        ok &= expect(it->is_boolean(), *it, at.key("enabled"), "true or false", problems) &&
              (out.enabled = it->get<bool>(), true);
    if (auto it = j.find("fields"); it != j.end()) {
        if (expect(it->is_object(), *it, at.key("fields"), "an object of fields", problems))
            out.fields = *it;
        else
            ok = false;
    }
    // Points at the fields rather than the component, so adding a key gives a place such as
    // "components[0].fields.speed".
    out.origin = at.key("fields");
    // Levels from this node up to the root of its own file: 0 on the root, 2 on a grandchild.
    // Components taken from a nested prefab were parsed with that prefab's depth, so theirs count
    // to its root.
    out.rootUp = depth;
    return ok;
}

// Finds a node inside a nested prefab's plan by a path of names or "#index" segments.
NodePlan* findPlan(NodePlan& root, std::string_view path, std::string& why) {
    // Takes one segment per turn: "Body/#1" goes to the child named Body, then to that node's
    // second child. Empty and "." segments are passed over, so "." means the root and "a//b"
    // equals "a/b". The result is mutable because applyOverride writes through it.
    NodePlan* cur = &root;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        NodePlan* next = nullptr;
        if (part.front() == '#') {
            size_t i = 0;
            auto digits = part.substr(1);
            // Nine digits at most keep the number within what std::stoul can return, so a long
            // index is reported as a missing child instead of throwing.
            bool numeric = !digits.empty() && digits.size() <= 9 &&
                           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (numeric) i = std::stoul(std::string(digits));
            if (numeric && i < cur->children.size()) next = &cur->children.edit()[i];
        } else {
            // Siblings may share a name; the first one wins, and a later one can be reached by
            // "#index".
            for (auto& c : cur->children.edit())
                if (c.name == part) {
                    next = &c;
                    break;
                }
        }
        if (!next) {
            why = fmt::format("\"{}\" has no child \"{}\"", cur->name, part);
            return nullptr;
        }
        cur = next;
    }
    return cur;
}

// Override fields replace the nested prefab's; objects merge key by key, null removes.
void mergeFields(Json& base, const Json& over) {
    // {"a": 1, "b": {"x": 1, "y": 2}} overridden by {"a": null, "b": {"y": 3}} leaves {"b": {"x":
    // 1, "y": 3}}. Arrays are replaced whole. Where the base has no object to merge into, the
    // value is copied as it stands, including nulls inside it.
    for (auto& [k, v] : over.items()) {
        if (v.is_null()) {
            base.erase(k);
        } else if (auto it = base.find(k); it != base.end() && it->is_object() && v.is_object()) {
            mergeFields(*it, v);
        } else {
            base[k] = v;
        }
    }
}

bool applyOverride(const Json& o, const Origin& at, NodePlan& nested, Problems& problems) {
    if (!expect(o.is_object(), o, at, "an override object", problems)) return false;
    bool ok = checkKeys(o, at,
                        {"path", "component", "index", "fields", "enabled", "name", "tag", "layer", "active",
                         "position", "rotation", "scale"},
                        "an override", problems);
    // Without a path the override applies to the nested prefab's root.
    std::string path = ".";
    if (auto it = o.find("path"); it != o.end()) {
        if (!expect(it->is_string(), *it, at.key("path"), "a node path", problems)) return false;
        path = it->get<std::string>();
    }
    std::string why;
    NodePlan* target = findPlan(nested, path, why);
    if (!target) {
        problems.add(at.key("path"), fmt::format("no node \"{}\" in the nested prefab ({})", path, why));
        return false;
    }
    // The node's own properties come first, so one override can change both a node and one of its
    // components.
    ok &= applyNodeProperties(o, at, *target, problems);

    auto comp = o.find("component");
    if (comp == o.end()) {
        // These keys describe a component, so without one named they are reported rather than
        // ignored.
        for (const char* k : {"fields", "enabled", "index"})
            if (o.contains(k)) {
                problems.add(at.key(k), fmt::format("\"{}\" needs \"component\" to say which component", k));
                ok = false;
            }
        return ok;
    }
    if (!expect(comp->is_string(), *comp, at.key("component"), "a component type name", problems)) return false;
    int64_t index = 0;
    if (auto it = o.find("index"); it != o.end()) {
        // The type test comes first, so the value is read only when it is an integer.
        if (!expect(it->is_number_integer() && it->get<int64_t>() >= 0, *it, at.key("index"), "an index 0 or more",
                    problems))
            return false;
        index = it->get<int64_t>();
    }
    ComponentPlan* hit = nullptr;
    int64_t seen = 0;
    // `seen` advances only on a type match, so the index counts components of that type alone:
    // among A, B, A, index 1 of A is the third component.
    for (auto& c : target->components.edit())
        if (c.type == comp->get<std::string>() && seen++ == index) {
            hit = &c;
            break;
        }
    if (!hit) {
        problems.add(at.key("component"),
                     fmt::format("node \"{}\" of the nested prefab has no {} component{}", target->name,
                                 comp->get<std::string>(), index ? fmt::format(" at index {}", index) : std::string()));
        return false;
    }
    if (auto it = o.find("enabled"); it != o.end())
        ok &= expect(it->is_boolean(), *it, at.key("enabled"), "true or false", problems) &&
              (hit->enabled = it->get<bool>(), true);
    if (auto it = o.find("fields"); it != o.end()) {
        if (!expect(it->is_object(), *it, at.key("fields"), "an object of fields", problems)) return false;
        mergeFields(hit->fields, *it);
        // Each overridden key remembers its place in the overriding file, since the component's
        // own origin still points into the nested prefab. Only top-level field names are recorded,
        // even where a merge went deeper.
        for (auto& [k, v] : it->items()) hit->keyOrigins[k] = at.key("fields").key(k);
    }
    return ok;
}

// Fills `out` with the root of another prefab. Each failure adds a problem at the reference and
// leaves `out` untouched.
bool loadNested(const Json& ref, const Origin& at, NodePlan& out, Problems& problems) {
    if (!expect(ref.is_string() && !ref.get<std::string>().empty(), ref, at, "a prefab path", problems)) return false;
    std::string path = ref.get<std::string>();
    if (!Assets::resolve(path, {".json"})) {
        problems.add(at, fmt::format("nested prefab \"{}\" was not found", path));
        return false;
    }
    std::string label = contentLabel(path, ".json");
    auto& chain = loadingChain();
    // This has to come before the load: a prefab being loaded would otherwise load itself again
    // without end. With A.json and B.json in the chain, a reference to A.json reports "A.json ->
    // B.json -> A.json".
    if (std::find(chain.begin(), chain.end(), label) != chain.end()) {
        std::string cycle;
        for (auto& c : chain) cycle += c + " -> ";
        problems.add(at, fmt::format("nested prefab \"{}\" contains itself ({}{})", path, cycle, label));
        return false;
    }
    auto prefab = Assets::load<Prefab>(path);
    if (!prefab) {
        problems.add(at, fmt::format("nested prefab \"{}\" is broken (see the lines above)", path));
        return false;
    }
    // A prefab that parsed has exactly one root, so front() exists. It is assigned as a copy,
    // because overrides and the node's own keys then change `out`.
    out = prefab->document().roots.front();
    return true;
}

}  // namespace

// Builds a node in layers: a nested prefab or a fresh plan, then overrides, then the node's own
// properties, then its own components and children, appended after the nested ones. On entry
// out.name is the fallback name. Any mistake at or below the node makes the result false, but
// parsing mostly goes on to collect further ones.
bool parseNode(const Json& j, const Origin& at, int depth, NodePlan& out, Problems& problems) {
    if (!expect(j.is_object(), j, at, "a node object", problems)) return false;
    bool ok = checkKeys(j, at,
                        {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
                         "prefab", "overrides"},
                        "a node", problems);
    // Saved because the reset below would wipe it. With a nested prefab it goes unused, and that
    // prefab's root name takes its place.
    std::string defaultName = out.name;
    if (auto prefab = j.find("prefab"); prefab != j.end()) {
        // Without the nested plan, overrides would have nothing to act on, so this failure ends
        // the node at once.
        if (!loadNested(*prefab, at.key("prefab"), out, problems)) return false;
        if (auto ov = j.find("overrides"); ov != j.end()) {
            if (expect(ov->is_array(), *ov, at.key("overrides"), "an array of overrides", problems)) {
                for (size_t i = 0; i < ov->size(); ++i)
                    ok &= applyOverride((*ov)[i], at.key("overrides").index(i), out, problems);
            } else {
                ok = false;
            }
        }
    } else {
        out = NodePlan{};
        out.name = defaultName;
        if (j.contains("overrides")) {
            problems.add(at.key("overrides"), "\"overrides\" needs \"prefab\" to say what it overrides");
            ok = false;
        }
    }
    // Applied after the overrides, so a "position" on the node wins over one given by an override
    // of the nested root.
    ok &= applyNodeProperties(j, at, out, problems);
    // A nested plan brings its own origin along; this points the node back at the place that
    // refers to it.
    out.origin = at;

    if (auto comps = j.find("components"); comps != j.end()) {
        if (expect(comps->is_array(), *comps, at.key("components"), "an array of components", problems)) {
            for (size_t i = 0; i < comps->size(); ++i) {
                ComponentPlan c;
                // The place uses the position in the file's array, which stays right even when an
                // earlier component was refused and left out of the plan.
                if (parseComponent((*comps)[i], at.key("components").index(i), depth, c, problems))
                    out.components.edit().push_back(std::move(c));
                else
                    ok = false;
            }
        } else {
            ok = false;
        }
    }
    if (auto kids = j.find("children"); kids != j.end()) {
        if (expect(kids->is_array(), *kids, at.key("children"), "an array of nodes", problems)) {
            for (size_t i = 0; i < kids->size(); ++i) {
                NodePlan child;
                // One level further down for the child's components. A refused child is left out,
                // but its siblings are still parsed and reported on.
                if (parseNode((*kids)[i], at.key("children").index(i), depth + 1, child, problems))
                    out.children.edit().push_back(std::move(child));
                else
                    ok = false;
            }
        } else {
            ok = false;
        }
    }
    return ok;
}

bool parsePrefab(const Json& j, const std::string& file, Document& out, Problems& problems) {
    out.file = file;
    // Cleared up front, so a failed parse leaves a document without roots rather than with old
    // ones.
    out.roots.clear();
    NodePlan root;
    std::string stem = file;
    if (auto slash = stem.find_last_of('/'); slash != std::string::npos) stem = stem.substr(slash + 1);
    // "Prefabs/Coin.json" gives the default name "Coin". A dot at the very start is not taken for
    // an ending, so such a name is not cut to nothing.
    if (auto dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
    root.name = stem;
    if (!parseNode(j, {file, ""}, 0, root, problems)) return false;
    out.roots.push_back(std::move(root));
    return true;
}

// Checks only the outer shape: an object whose sole key may be "nodes", holding an array. The
// entries of that array are not looked at here.
bool checkSceneShape(const Json& j, const std::string& file, Problems& problems) {
    Origin at{file, ""};
    if (!expect(j.is_object(), j, at, "a scene object {\"nodes\": [...]}", problems)) return false;
    if (!checkKeys(j, at, {"nodes"}, "a scene", problems)) return false;
    auto nodes = j.find("nodes");
    if (nodes == j.end()) return true;  // an empty scene is fine
    return expect(nodes->is_array(), *nodes, at.key("nodes"), "an array of nodes", problems);
}

}  // namespace engine::content
