#pragma once
// Names of enumeration members, written once per enumeration.
//
// Several enumerations double as text: a keySaveGame member's name is its preference key, an
// eventKey member's name is its analytics event, animation keys name clips and states. Each of
// those enumerations lists its members in one X-list; the enum and its name table are both
// expanded from that list, so a name and its value can never drift apart.
//
//   #define MY_KEYS(X) X(Alpha) X(Beta)
//   enum class MyKey { MY_KEYS(THROWLINE_ENUM_MEMBER) };
//   THROWLINE_ENUM_NAMES(MyKey, MY_KEYS)   // at namespace scope
//
// Members are numbered from 0 without gaps, so the table is indexed by the value.
#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <string_view>

#define THROWLINE_ENUM_MEMBER(name) name,
#define THROWLINE_ENUM_NAME(name) std::string_view{#name},

// Specialises EnumNames<Enum> with the member names of LIST.
#define THROWLINE_ENUM_NAMES(Enum, LIST)                                             \
    template <>                                                                      \
    struct EnumNames<Enum> {                                                         \
        static constexpr std::string_view table[] = {LIST(THROWLINE_ENUM_NAME)};     \
        static constexpr std::span<const std::string_view> names() { return table; } \
    };

template <class E>
struct EnumNames;  // specialised by THROWLINE_ENUM_NAMES only

template <class E>
concept NamedEnum = requires {
    EnumNames<E>::names();
};

// Number of members of a named enumeration.
template <NamedEnum E>
constexpr int enumCount() {
    return static_cast<int>(EnumNames<E>::names().size());
}

// The member's name; empty for a value outside the enumeration.
template <NamedEnum E>
constexpr std::string_view enumName(E value) {
    auto names = EnumNames<E>::names();
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i] : std::string_view{};
}

namespace enum_detail {
constexpr bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
}  // namespace enum_detail

// The member named `text` (exact spelling, or ignoring ASCII case); none when no member has it.
template <NamedEnum E>
constexpr std::optional<E> enumFromName(std::string_view text, bool ignoreCase = false) {
    auto names = EnumNames<E>::names();
    for (size_t i = 0; i < names.size(); ++i) {
        if (ignoreCase ? enum_detail::equalIgnoringCase(names[i], text) : names[i] == text) return static_cast<E>(i);
    }
    return std::nullopt;
}
