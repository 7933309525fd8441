/*
 * Fills a component's variables from one JSON object. A component names its keys through field():
 * find() records the key and fetches its value, a typed reader checks it, and readScalar or
 * readArray stores the result on success or adds a problem at the place originOf() gives. nodeRef
 * and nodeRefs append requests to a list instead of setting anything themselves. object and
 * objects run the same process on inner objects, passing on the same request and problem lists.
 * warnUnvisited compares the object's keys with those find() recorded, so it has to come after the
 * visit.
 */
#include "engine/content/JsonFields.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine::content {
namespace {

// Each reader fills `out` or says what it expected; a field is only assigned when all of it reads.
using Why = std::string;

bool readBool(const Json& j, bool& out, Why& why) {
    // The comma form used by all the readers here sets the message first, then returns false.
    if (!j.is_boolean()) return why = "expected true or false", false;
    out = j.get<bool>();
    return true;
}

bool readInt(const Json& j, int& out, Why& why) {
    if (j.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so they are compared as unsigned
        // before any cast. 3000000000 exceeds 2147483647 and is refused instead of wrapping to a
        // negative int.
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return why = "integer out of range", false;
            out = static_cast<int>(u);
            return true;
        }
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return why = "integer out of range", false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        // Generators write 3.0 for 3; accept whole numbers, refuse 2.5 rather than truncate.
        double d = j.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && std::abs(d) <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return true;
        }
        // This message already names the value, as in "expected an integer, got 2.5"; readScalar
        // and readArray look for ", got" so that they don't add it twice.
        return why = fmt::format("expected an integer, got {}", d), false;
    }
    return why = "expected an integer", false;
}

bool readDouble(const Json& j, double& out, Why& why) {
    if (!j.is_number()) return why = "expected a number", false;
    out = j.get<double>();
    return true;
}

bool readFloat(const Json& j, float& out, Why& why) {
    double d = 0;
    if (!readDouble(j, d, why)) return false;
    out = static_cast<float>(d);
    return true;
}

bool readString(const Json& j, std::string& out, Why& why) {
    if (!j.is_string()) return why = "expected a string", false;
    out = j.get<std::string>();
    return true;
}

// The length must match exactly: a vec3 field refuses [1, 2] as well as [1, 2, 3, 4]. Elements go
// into a local first, so a bad one in the middle leaves `out` as it was.
template <int N>
bool readVec(const Json& j, glm::vec<N, float>& out, Why& why) {
    if (!j.is_array() || j.size() != N) return why = fmt::format("expected an array of {} numbers", N), false;
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) return why = fmt::format("expected an array of {} numbers", N), false;
        v[i] = j[i].get<float>();
    }
    out = v;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readColor(const Json& j, Color& out, Why& why) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Only lengths 7 and 9 pass, so after the '#' the digits always form whole pairs and s[i +
        // 1] below stays inside the string.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float ch[4] = {1, 1, 1, 1};
            // `i` steps over digit pairs while `c` counts channels. "#ff8000" gives 255/255 = 1,
            // 128/255 = about 0.5 and 0; with no fourth pair, alpha keeps its initial 1.
            for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
                int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) return why = fmt::format("\"{}\" is not a colour \"#rrggbb(aa)\"", s), false;
                ch[c] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            out = Color(ch[0], ch[1], ch[2], ch[3]);
            return true;
        }
        return why = fmt::format("\"{}\" is not a colour \"#rrggbb(aa)\"", s), false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Array channels are taken as they stand, neither divided by 255 nor clamped, so [1, 0.5,
        // 0] is the array counterpart of "#ff8000". Three numbers leave alpha at 1.
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return why = "expected [r, g, b(, a)] numbers or \"#rrggbb(aa)\"", false;
            ch[i] = j[i].get<float>();
        }
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    return why = "expected [r, g, b(, a)] or \"#rrggbb(aa)\"", false;
}

std::string gotText(const Json& j) {
    if (j.is_number()) return fmt::format("got {}", j.dump());
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Keeps one long string from flooding the log; the limit counts bytes.
        if (s.size() > 40) s = s.substr(0, 40) + "...";
        return fmt::format("got a string \"{}\"", s);
    }
    // Booleans, null, arrays and objects are named by type only, so a large nested value is never
    // dumped into a message.
    return fmt::format("got {}", j.type_name());
}

}  // namespace

// The object, the request list and the problem list are held by reference and `keyOrigins` by
// pointer, so all of them must outlive this reader.
JsonFields::JsonFields(const Json& object, Origin origin, const std::map<std::string, Origin>* keyOrigins, Node* from,
                       int rootUp, std::vector<RefRequest>& refs, Problems& problems)
    : object_(object),
      origin_(std::move(origin)),
      keyOrigins_(keyOrigins),
      from_(from),
      rootUp_(rootUp),
      refs_(refs),
      problems_(problems) {}

const Json* JsonFields::find(const char* name) {
    // Recorded before the lookup, so a key whose value is null or has the wrong type still counts
    // as known and warnUnvisited stays quiet about it.
    visited_.insert(name);
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(name);
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
}

Origin JsonFields::originOf(const char* name) const {
    // An overridden key may come from another file than the rest of the object, so its own origin
    // wins over the place derived from origin_.
    if (keyOrigins_)
        if (auto it = keyOrigins_->find(name); it != keyOrigins_->end()) return it->second;
    return origin_.key(name);
}

// These go to the log as warnings and are not added to problems_, so an unknown key alone doesn't
// count as an error.
void JsonFields::warnUnvisited(std::string_view owner) const {
    if (!object_.is_object()) return;
    for (auto& [k, v] : object_.items())
        if (!visited_.count(k))
            log::warn("{}", originOf(k.c_str()).describe(fmt::format("{} has no field \"{}\" (ignored)", owner, k)));
}

// Reads into a temporary and assigns only on success; a missing, null or bad value leaves `v` with
// what the component had set.
template <class T, class Read>
void JsonFields::readScalar(const char* name, T& v, Read read) {
    const Json* j = find(name);
    if (!j) return;
    Why why;
    T value{};
    if (read(*j, value, why)) {
        v = value;
    } else {
        if (why.find(", got") == std::string::npos) why += ", " + gotText(*j);
        problems_.add(originOf(name), why);
    }
}

void JsonFields::field(const char* name, bool& v) { readScalar(name, v, readBool); }
void JsonFields::field(const char* name, int& v) { readScalar(name, v, readInt); }
void JsonFields::field(const char* name, float& v) { readScalar(name, v, readFloat); }
void JsonFields::field(const char* name, double& v) { readScalar(name, v, readDouble); }
void JsonFields::field(const char* name, std::string& v) { readScalar(name, v, readString); }
void JsonFields::field(const char* name, vec2& v) { readScalar(name, v, readVec<2>); }
void JsonFields::field(const char* name, vec3& v) { readScalar(name, v, readVec<3>); }
void JsonFields::field(const char* name, vec4& v) { readScalar(name, v, readVec<4>); }
void JsonFields::field(const char* name, quat& v) { readScalar(name, v, readRotationValue); }
void JsonFields::field(const char* name, Color& v) { readScalar(name, v, readColor); }

// All or nothing: the first bad element is reported with its index and ends the read. For
// integers, [1, "a", 3] reports index 1 and leaves `v` unchanged, while an empty array does
// replace `v` with an empty list.
template <class T, class Read>
void JsonFields::readArray(const char* name, std::vector<T>& v, const char* what, Read read) {
    const Json* j = find(name);
    if (!j) return;
    if (!j->is_array()) {
        problems_.add(originOf(name), fmt::format("expected an array of {}, {}", what, gotText(*j)));
        return;
    }
    std::vector<T> out;
    out.reserve(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        T value{};
        Why why;
        if (!read((*j)[i], value, why)) {
            if (why.find(", got") == std::string::npos) why += ", " + gotText((*j)[i]);
            problems_.add(originOf(name).index(i), why);
            return;
        }
        out.push_back(value);
    }
    v = std::move(out);
}

void JsonFields::field(const char* name, std::vector<bool>& v) {
    const Json* j = find(name);
    if (!j) return;
    // vector<bool> has no addressable elements: read into bytes first.
    std::vector<int> bits;
    if (!j->is_array()) {
        problems_.add(originOf(name), fmt::format("expected an array of true/false, {}", gotText(*j)));
        return;
    }
    for (size_t i = 0; i < j->size(); ++i) {
        if (!(*j)[i].is_boolean()) {
            problems_.add(originOf(name).index(i), fmt::format("expected true or false, {}", gotText((*j)[i])));
            return;
        }
        bits.push_back((*j)[i].get<bool>());
    }
    // Reached only when every element was a boolean, so an error above leaves `v` untouched.
    v.assign(bits.begin(), bits.end());
}
void JsonFields::field(const char* name, std::vector<int>& v) { readArray(name, v, "integers", readInt); }
void JsonFields::field(const char* name, std::vector<float>& v) { readArray(name, v, "numbers", readFloat); }
void JsonFields::field(const char* name, std::vector<std::string>& v) {
    // Asset lists use null for "no asset" in a slot.
    readArray(name, v, "strings", [](const Json& e, std::string& out, Why& why) {
        // find() filters out null only for the whole list, so null elements arrive here. Turning
        // them into empty strings keeps the slots aligned: ["a", null, "b"] still gives three
        // entries.
        if (e.is_null()) return out.clear(), true;
        return readString(e, out, why);
    });
}
void JsonFields::field(const char* name, std::vector<vec3>& v) { readArray(name, v, "[x, y, z] arrays", readVec<3>); }

// `assign` is only stored here and runs after this call has returned, so whatever it captures must
// still be alive then. With a missing or null key nothing is queued and it is not called.
void JsonFields::nodeRef(const char* name, std::function<void(Node*)> assign) {
    const Json* j = find(name);
    if (!j) return;
    if (!j->is_string()) {
        problems_.add(originOf(name), fmt::format("expected a node path, {}", gotText(*j)));
        return;
    }
    RefRequest r;
    r.from = from_;
    r.rootUp = rootUp_;
    r.paths.push_back(j->get<std::string>());
    r.places.push_back(originOf(name));
    r.assignOne = std::move(assign);
    refs_.push_back(std::move(r));
}

void JsonFields::nodeRefs(const char* name, std::function<void(std::vector<Node*>)> assign) {
    const Json* j = find(name);
    if (!j) return;
    if (!j->is_array()) {
        problems_.add(originOf(name), fmt::format("expected an array of node paths, {}", gotText(*j)));
        return;
    }
    RefRequest r;
    r.from = from_;
    r.rootUp = rootUp_;
    // Marks the request as using assignMany instead of assignOne. An empty array is still queued,
    // with no paths, unlike a missing key.
    r.many = true;
    for (size_t i = 0; i < j->size(); ++i) {
        const Json& e = (*j)[i];
        // A bad element returns before the push at the end, so a partly read list is never queued.
        if (!e.is_string() && !e.is_null()) {
            problems_.add(originOf(name).index(i), fmt::format("expected a node path, {}", gotText(e)));
            return;
        }
        // A null slot adds an empty path instead of being skipped, which keeps paths, places and
        // the array's own indices in step.
        r.paths.push_back(e.is_string() ? e.get<std::string>() : std::string());
        r.places.push_back(originOf(name).index(i));
    }
    r.assignMany = std::move(assign);
    refs_.push_back(std::move(r));
}

void JsonFields::object(const char* name, const std::function<void(Fields&)>& visit) {
    const Json* j = find(name);
    if (!j) return;
    if (!j->is_object()) {
        problems_.add(originOf(name), fmt::format("expected an object, {}", gotText(*j)));
        return;
    }
    // Overrides are tracked for top-level keys only, so the inner reader gets no keyOrigins. Its
    // origin already comes from originOf(), so messages about inner fields still point to the file
    // that overrode this key. from_ and rootUp_ pass through unchanged because inner node paths
    // start from the same node.
    JsonFields inner(*j, originOf(name), nullptr, from_, rootUp_, refs_, problems_);
    visit(inner);
    inner.warnUnvisited(fmt::format("\"{}\"", name));
}

void JsonFields::objects(const char* name, const std::function<void(size_t count)>& resize,
                         const std::function<void(size_t index, Fields&)>& visit) {
    const Json* j = find(name);
    if (!j) return;
    if (!j->is_array()) {
        problems_.add(originOf(name), fmt::format("expected an array of objects, {}", gotText(*j)));
        return;
    }
    // Checks every element's type before calling `resize`, so a list with a wrong entry leaves the
    // component's container alone.
    for (size_t i = 0; i < j->size(); ++i)
        if (!(*j)[i].is_object()) {
            problems_.add(originOf(name).index(i), fmt::format("expected an object, {}", gotText((*j)[i])));
            return;
        }
    // Must come before the visits, since visit(i) expects element i to exist. A field error inside
    // one element doesn't undo the resize or stop the remaining elements.
    resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        JsonFields inner((*j)[i], originOf(name).index(i), nullptr, from_, rootUp_, refs_, problems_);
        visit(i, inner);
        inner.warnUnvisited(fmt::format("\"{}\"[{}]", name, i));
    }
}

}  // namespace engine::content
