#pragma once
// Multicast callbacks: zero or more actions run in the order they were added.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Action = std::function<void(Args...)>;

    void add(Action action) {
        if (action) actions_.push_back(std::move(action));
    }
    Event& operator+=(Action action) {
        add(std::move(action));
        return *this;
    }
    // Runs every action; actions added while running wait for the next call.
    void invoke(Args... args) const {
        auto snapshot = actions_;
        for (auto& a : snapshot) a(args...);
    }
    void operator()(Args... args) const { invoke(args...); }
    void clear() { actions_.clear(); }
    bool empty() const { return actions_.empty(); }
    size_t size() const { return actions_.size(); }

private:
    std::vector<Action> actions_;
};

using ActionList = Event<>;
using MyIntEvent = Event<int>;
using StringEvent = Event<const std::string&>;

}  // namespace engine
