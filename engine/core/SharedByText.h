#pragma once
// What a content text parses to, kept while sharing is on: for a process that builds the same
// content over and over (a test program that boots the game once for each window size), never
// for the game, which lets content go to keep its memory low. Keyed by the name and the whole
// text, so a changed file is parsed anew; a failure (null) is never kept: it fails and logs again.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

template <class T>
class SharedByText {
public:
    void setOn(bool on) {
        std::lock_guard lock(mutex_);
        on_ = on;
        if (!on) byText_.clear();
    }
    bool on() {
        std::lock_guard lock(mutex_);
        return on_;
    }
    // The kept result for this text, else parse() (called unlocked: nested content comes back
    // here), kept when sharing is on and it succeeded.
    template <class Parse>
    std::shared_ptr<const T> get(std::string_view name, std::string_view text, Parse&& parse) {
        std::string key;
        {
            std::lock_guard lock(mutex_);
            if (on_) {
                key.reserve(name.size() + 1 + text.size());
                key.append(name).append(1, '\0').append(text);
                if (auto it = byText_.find(key); it != byText_.end()) return it->second;
            }
        }
        std::shared_ptr<const T> made = parse();
        if (!key.empty() && made) {
            std::lock_guard lock(mutex_);
            byText_.emplace(std::move(key), made);
        }
        return made;
    }

private:
    std::mutex mutex_;
    bool on_ = false;
    std::unordered_map<std::string, std::shared_ptr<const T>> byText_;
};

}  // namespace engine
