#pragma once
// One analytics parameter as the game passes it to logEvent: a key and one of three values.
// The unused values keep their defaults (empty text, −1), which is how the bridge tells them apart.
#include <string>
#include <utility>

struct Parameter {
    std::string key;
    std::string string_value;
    int int_value = -1;
    float float_value = -1.f;

    Parameter() = default;
    Parameter(std::string key_, std::string value) : key(std::move(key_)), string_value(std::move(value)) {}
    Parameter(std::string key_, const char* value) : key(std::move(key_)), string_value(value ? value : "") {}
    Parameter(std::string key_, int value) : key(std::move(key_)), int_value(value) {}
    Parameter(std::string key_, float value) : key(std::move(key_)), float_value(value) {}

    bool operator==(const Parameter&) const = default;
};
