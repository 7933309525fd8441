#pragma once
// Small helpers shared by the render tests.
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace rendertest {

// Collects every warning and error logged while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    engine::log::Sink previous;
    LogCapture() {
        previous = engine::log::setSink([this](engine::log::Level level, std::string_view msg) {
            if (level >= engine::log::Level::Warn) lines.emplace_back(msg);
        });
    }
    ~LogCapture() { engine::log::setSink(previous); }
    bool contains(const std::string& text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace rendertest
