/*
 * Declares the table of running coroutines and the list of delayed calls that World::step()
 * drives: delayed calls first, then timed routines, then, after rendering, routines waiting for
 * the end of the frame. Both classes name an owner by ObjectId instead of by pointer, so a
 * destroyed component is noticed rather than followed.
 */
#pragma once
// The world's routine runner. Components reach it through startRoutine/stopRoutine.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(const Component* owner);
    bool running(RoutineHandle handle) const;
    size_t count() const { return live_; }

    // Called by World::step.
    void resumeTimed(const Time& time);
    void resumeEndOfFrame(const Time& time);

private:
    struct Entry {
        Routine::Handle h;
        ObjectId owner;
        uint32_t generation = 1;
        bool alive = false;
        bool resuming = false;
        bool stopRequested = false;
    };
    bool ready(const Entry& e, const Time& t, bool endOfFrame) const;
    void resume(uint32_t index);
    void release(uint32_t index);

    // Slot 0 is a placeholder that start() does not hand out, because a handle with index 0 means
    // no routine.
    std::vector<Entry> entries_{Entry{}};
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

class InvokeQueue {
public:
    void add(Component& owner, const std::string& name, double due);
    void cancel(const Component* owner, const std::string* name);  // null name: all of owner's
    bool pending(const Component* owner, const std::string& name) const;
    void run(const Time& time);

private:
    struct Item {
        ObjectId owner;
        std::string name;
        double due;
        bool cancelled = false;
    };
    std::vector<Item> items_;
};

}  // namespace engine
