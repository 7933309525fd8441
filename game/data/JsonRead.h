#pragma once
// Checked reads of untrusted JSON (save records, tables, remote settings).
//
// nlohmann's value(key, default) still throws when the member has another type; these never
// throw. Each returns none when `object` is not an object, the member is absent or null, or it
// has the wrong type. Integers accept any number with an integral value inside int's range, so
// a record written as 7.0 by some other tool still reads as 7.
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonNesting.h"

namespace jsonread {

// Limits for JSON the game did not write itself in this run (see engine/core/JsonNesting.h).
inline constexpr int maxDepth = 64;
inline constexpr size_t maxBytes = 1 << 20;

// Why `text` is refused before parsing (too large, nested too deep); empty when it may be parsed.
inline std::string refusal(std::string_view text) {
    if (text.size() > maxBytes) return "it is larger than 1 MB";
    return engine::jsonNestingProblem(text, maxDepth);
}

// Parses untrusted text: discarded when it does not parse or is refused (why, in `*why`).
template <class J = nlohmann::json>
J parse(std::string_view text, std::string* why = nullptr) {
    std::string refused = refusal(text);
    if (refused.empty()) {
        J tree = J::parse(text, nullptr, false);
        if (!tree.is_discarded()) return tree;
        refused = "it is not valid JSON";
    }
    if (why) *why = std::move(refused);
    return J(J::value_t::discarded);
}

template <class J>
const J* member(const J& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

template <class J>
std::optional<int> asInt(const J& v) {
    if (v.is_number_integer()) {
        auto x = v.template get<long long>();
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(x);
    }
    if (v.is_number_unsigned()) {
        auto x = v.template get<unsigned long long>();
        if (x > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(x);
    }
    if (v.is_number_float()) {
        double d = v.template get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

template <class J>
std::optional<int> integer(const J& object, std::string_view key) {
    const J* v = member(object, key);
    return v ? asInt(*v) : std::nullopt;
}

template <class J>
std::optional<double> number(const J& object, std::string_view key) {
    const J* v = member(object, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->template get<double>();
}

template <class J>
std::optional<std::string> text(const J& object, std::string_view key) {
    const J* v = member(object, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->template get<std::string>();
}

template <class J>
std::optional<bool> boolean(const J& object, std::string_view key) {
    const J* v = member(object, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->template get<bool>();
}

// An array of texts; none unless every entry is a text.
template <class J>
std::optional<std::vector<std::string>> texts(const J& object, std::string_view key) {
    const J* v = member(object, key);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (auto& e : *v) {
        if (!e.is_string()) return std::nullopt;
        out.push_back(e.template get<std::string>());
    }
    return out;
}

template <class J>
int intOr(const J& object, std::string_view key, int fallback) {
    return integer(object, key).value_or(fallback);
}
template <class J>
std::string textOr(const J& object, std::string_view key, std::string fallback) {
    auto t = text(object, key);
    return t ? *t : std::move(fallback);
}

}  // namespace jsonread
