#pragma once
// The active, enabled components of one render type, kept by their own onEnable/onDisable so
// the renderer never scans every component of the world each frame.
#include <algorithm>
#include <vector>

namespace engine::detail {

template <class T>
struct ActiveList {
    static std::vector<T*>& items() {
        static std::vector<T*> v;
        return v;
    }
    static void add(T* t) {
        auto& v = items();
        if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
    }
    static void remove(T* t) {
        auto& v = items();
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
    }
};

}  // namespace engine::detail
