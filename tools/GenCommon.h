#pragma once
// Shared helpers of the content generators (tools/gen_*.cpp): a small builder for prefab node
// objects in the format of content/README.md, a deterministic random source, and file output.
//
// Every generator must write the same bytes on every run and every machine: no std::
// distributions (their algorithms differ between standard libraries), no clocks, no addresses.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace gen {

using Json = nlohmann::ordered_json;
using glm::vec3;

// Numbers rounded to 3 decimals keep the files small and stable to read in diffs.
inline double r3(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}
inline Json arr(vec3 v) { return Json::array({r3(v.x), r3(v.y), r3(v.z)}); }
inline Json arr(double x, double y, double z) { return Json::array({r3(x), r3(y), r3(z)}); }

// splitmix64: tiny, well mixed, identical everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [lo, hi) for integers
    int range(int lo, int hi) { return hi <= lo ? lo : lo + int(next() % uint64_t(hi - lo)); }
    // [lo, hi] for reals
    double real(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return real(0, 1) < p; }

private:
    uint64_t s_;
};

// A node object of a prefab or scene. Members are written in the order they are set, which
// keeps name first and children last so files read top-down.
class Node {
public:
    Node() = default;
    explicit Node(const std::string& name) { j_["name"] = name; }
    // A nested prefab instance; `name` empty keeps the nested root's own name.
    static Node nest(const std::string& prefabPath, const std::string& name = {}) {
        Node n;
        n.j_["prefab"] = prefabPath;
        if (!name.empty()) n.j_["name"] = name;
        return n;
    }

    Node& tag(const std::string& t) {
        j_["tag"] = t;
        return *this;
    }
    Node& layer(int l) {
        j_["layer"] = l;
        return *this;
    }
    Node& active(bool a) {
        j_["active"] = a;
        return *this;
    }
    Node& pos(vec3 p) {
        if (p != vec3(0)) j_["position"] = arr(p);
        return *this;
    }
    Node& pos(double x, double y, double z) { return pos(vec3(float(x), float(y), float(z))); }
    Node& rot(double x, double y, double z) {
        if (x != 0 || y != 0 || z != 0) j_["rotation"] = arr(x, y, z);
        return *this;
    }
    Node& scale(double s) {
        if (s != 1.0) j_["scale"] = r3(s);
        return *this;
    }
    Node& scale(vec3 s) {
        j_["scale"] = arr(s);
        return *this;
    }
    Node& comp(const std::string& type, Json fields = Json::object(), bool enabled = true) {
        Json c;
        c["type"] = type;
        if (!enabled) c["enabled"] = false;
        if (!fields.empty()) c["fields"] = std::move(fields);
        j_["components"].push_back(std::move(c));
        return *this;
    }
    Node& add(Node child) {
        j_["children"].push_back(std::move(child.j_));
        return *this;
    }
    // Adds `child` at the position a content contract (game/contracts) gives it. The game reads
    // it there; a generator that builds the children in another order stops here instead of
    // writing content the game would misread.
    Node& addAt(int position, Node child) {
        if (childCount() != position) {
            std::fprintf(stderr, "generator: '%s' would get '%s' as child %d, but its contract puts it at %d\n",
                         j_.value("name", "?").c_str(), child.j_.value("name", "?").c_str(), childCount(), position);
            std::exit(3);
        }
        return add(std::move(child));
    }
    Node& override_(Json o) {
        j_["overrides"].push_back(std::move(o));
        return *this;
    }
    int childCount() const { return j_.contains("children") ? int(j_["children"].size()) : 0; }

    const Json& json() const { return j_; }
    Json& json() { return j_; }

private:
    Json j_ = Json::object();
};

// ---- common pieces -------------------------------------------------------------------------

// A visible box: a child node scaled to `size` so the bone or object above keeps unit scale.
inline Node boxMesh(const std::string& name, vec3 center, vec3 size, const std::string& color,
                    const std::string& mesh = "Primitives/Cube") {
    Node n(name);
    n.pos(center).scale(size).comp("MeshRenderer", {{"mesh", mesh}, {"color", color}});
    return n;
}
inline Node meshNode(const std::string& name, vec3 center, vec3 size, const std::string& mesh, const Json& look) {
    Json f = {{"mesh", mesh}};
    for (auto& [k, v] : look.items()) f[k] = v;
    Node n(name);
    n.pos(center).scale(size).comp("MeshRenderer", f);
    return n;
}

inline Json boxCollider(vec3 center, vec3 size, bool trigger = false) {
    Json f = {{"center", arr(center)}, {"size", arr(size)}};
    if (trigger) f["isTrigger"] = true;
    return f;
}
inline Json rigidbody(double mass, bool kinematic, bool gravity = true) {
    Json f = {{"mass", r3(mass)}, {"isKinematic", kinematic}};
    if (!gravity) f["useGravity"] = false;
    return f;
}

// ---- output --------------------------------------------------------------------------------

class Output {
public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    // Writes `content/<relative>`: one space of indent per level, and arrays of plain values on
    // one line, which keeps files small and still readable.
    void json(const std::string& relative, const Json& j) {
        std::string s;
        pretty(j, 0, s);
        text(relative, s + "\n");
    }
    static void pretty(const Json& j, int depth, std::string& s) {
        auto flat = [](const Json& a) {
            for (auto& e : a)
                if (e.is_structured()) return false;
            return true;
        };
        std::string pad(size_t(depth + 1), ' ');
        if (j.is_object() && !j.empty()) {
            s += "{\n";
            size_t i = 0;
            for (auto& [k, v] : j.items()) {
                s += pad + Json(k).dump() + ": ";
                pretty(v, depth + 1, s);
                s += ++i < j.size() ? ",\n" : "\n";
            }
            s += std::string(size_t(depth), ' ') + "}";
        } else if (j.is_array() && !j.empty() && !flat(j)) {
            s += "[\n";
            for (size_t i = 0; i < j.size(); ++i) {
                s += pad;
                pretty(j[i], depth + 1, s);
                s += i + 1 < j.size() ? ",\n" : "\n";
            }
            s += std::string(size_t(depth), ' ') + "]";
        } else {
            s += j.dump();
        }
    }
    void text(const std::string& relative, const std::string& body) {
        auto p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f << body;
        if (!f) {
            std::cerr << "cannot write " << p << "\n";
            failed_ = true;
        }
        ++files_;
        bytes_ += body.size();
    }
    void bytes(const std::string& relative, const std::vector<unsigned char>& data) {
        auto p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!f) failed_ = true;
        ++files_;
        bytes_ += data.size();
    }
    // Removes generated files of a folder first, so a shrinking generator leaves no stale files.
    void clear(const std::string& relative, const std::string& ext = ".json") {
        auto p = root_ / relative;
        if (!std::filesystem::exists(p)) return;
        for (auto& e : std::filesystem::directory_iterator(p))
            if (e.is_regular_file() && e.path().extension() == ext) std::filesystem::remove(e.path());
    }
    int finish(const char* tool) const {
        std::printf("%s: %d files, %.1f KB under %s\n", tool, files_, double(bytes_) / 1024.0, root_.string().c_str());
        return failed_ ? 1 : 0;
    }

private:
    std::filesystem::path root_;
    int files_ = 0;
    size_t bytes_ = 0;
    bool failed_ = false;
};

inline std::filesystem::path contentRoot(int argc, char** argv) {
    return argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path("content");
}

}  // namespace gen
