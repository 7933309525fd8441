/*
 * Parks coroutines in a table of reusable slots until their wait is over, and holds delayed calls
 * by name until they fall due. A co_await writes its condition into the coroutine's promise; the
 * two resume passes read it back through ready(), and resume() runs the coroutine on to its next
 * wait. A handle pairs a slot index with a generation, so one kept past its routine's end does not
 * match the slot's next user. Owners are held by ObjectId, and whatever belongs to a destroyed
 * owner is dropped instead of run.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Times are compared with a little slack so 60 steps of 1/60 s count as one second.
constexpr double kTimeSlack = 1e-6;

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    const Time& t = World::current().time();
    p.wait = kind;
    // At frame 10, waitFrames(3) stores 13, while waitFrames(0) or a wait of 0 seconds stores 11,
    // so these do not resume within the frame that began them.
    p.frame = t.frameCount + (kind == WaitKind::Frames ? std::max<int64_t>(frames, 1) : 1);
    // The current frame is enough here: a wait begun in update() ends in the same frame's
    // end-of-frame pass.
    if (kind == WaitKind::EndOfFrame) p.frame = t.frameCount;
    p.until = kind == WaitKind::RealSeconds ? t.unscaledTime + seconds : t.time + seconds;
    p.predicate = std::move(predicate);
    p.other = other;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.alive && e.h) e.h.destroy();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    // From here the scheduler owns the coroutine frame and must destroy it; an empty Routine
    // starts nothing and yields an empty handle.
    Routine::Handle h = routine.release();
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.push_back({});
    }
    Entry& e = entries_[index];
    e.h = h;
    e.owner = owner.objectId();
    e.alive = true;
    e.stopRequested = false;
    ++live_;
    // Built before the first resume, because a routine without waits finishes inside it, which
    // raises the slot's generation, and a nested start may move entries_ and leave e dangling.
    RoutineHandle handle{index, e.generation};
    resume(index);  // runs up to its first wait, as a routine should
    return handle;
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    if (!handle || handle.index >= entries_.size()) return false;
    const Entry& e = entries_[handle.index];
    return e.alive && e.generation == handle.generation && !e.stopRequested;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (!running(handle)) return;
    Entry& e = entries_[handle.index];
    if (e.resuming)
        e.stopRequested = true;  // it is on the stack right now: finish after it yields
    else
        release(handle.index);
}

void RoutineScheduler::stopAll(const Component* owner) {
    if (!owner) return;
    ObjectId id = owner->objectId();
    for (uint32_t i = 1; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.alive || !(e.owner == id)) continue;
        if (e.resuming)
            e.stopRequested = true;
        else
            release(i);
    }
}

void RoutineScheduler::release(uint32_t index) {
    Entry& e = entries_[index];
    if (!e.alive) return;
    Routine::Handle h = e.h;
    e.h = {};
    e.alive = false;
    e.stopRequested = false;
    ++e.generation;
    free_.push_back(index);
    --live_;
    // Comes last because destructors of the coroutine's locals run here and may call back into the
    // scheduler, which by now sees the slot as free.
    if (h) h.destroy();
}

void RoutineScheduler::resume(uint32_t index) {
    Routine::Handle h = entries_[index].h;
    entries_[index].resuming = true;
    {
        auto* owner = static_cast<Component*>(Object::resolve(entries_[index].owner));
        World* world = owner ? &owner->node().world() : nullptr;
        std::optional<World::CallingComponent> calling;
        if (world) calling.emplace(*world, owner);
        h.resume();  // may start or stop other routines, and grow entries_
    }
    // Looked up again because entries_ may have moved. The slot is still this routine's: while
    // resuming is set, stop() and stopAll() only leave a request, acted on below.
    Entry& e = entries_[index];
    e.resuming = false;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            log::error("routine stopped by an exception: {}", ex.what());
        } catch (...) {
            log::error("routine stopped by an unknown exception");
        }
        release(index);
        return;
    }
    if (h.done() || e.stopRequested) release(index);
}

bool RoutineScheduler::ready(const Entry& e, const Time& t, bool endOfFrame) const {
    const auto& p = e.h.promise();
    if (endOfFrame) return p.wait == WaitKind::EndOfFrame && t.frameCount >= p.frame;
    // The frame test comes before the predicate, so waitUntil() asks nothing until the frame after
    // the one it began in.
    if (p.wait == WaitKind::EndOfFrame || t.frameCount < p.frame) return false;
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
        case WaitKind::Frames:
            return true;
        case WaitKind::Seconds:
            return t.time + kTimeSlack >= p.until;
        case WaitKind::RealSeconds:
            return t.unscaledTime + kTimeSlack >= p.until;
        case WaitKind::Until:
            return !p.predicate || p.predicate();
        case WaitKind::Routine:
            return !running(p.other);
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineScheduler::resumeTimed(const Time& t) {
    // Slots added during this pass lie past n and are left for the next one; slot 0 is skipped,
    // since index 0 marks an empty handle.
    size_t n = entries_.size();
    for (uint32_t i = 1; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.alive || e.resuming) continue;
        if (!Object::resolve(e.owner)) {
            release(i);
            continue;
        }
        if (ready(e, t, false)) resume(i);
    }
}

void RoutineScheduler::resumeEndOfFrame(const Time& t) {
    size_t n = entries_.size();
    for (uint32_t i = 1; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.alive || e.resuming) continue;
        if (!Object::resolve(e.owner)) {
            release(i);
            continue;
        }
        if (ready(e, t, true)) resume(i);
    }
}

// ---- delayed calls

void InvokeQueue::add(Component& owner, const std::string& name, double due) {
    items_.push_back({owner.objectId(), name, due});
}

void InvokeQueue::cancel(const Component* owner, const std::string* name) {
    if (!owner) return;
    // Items are only flagged here; the next run() erases them.
    for (auto& it : items_)
        if (it.owner == owner->objectId() && (!name || it.name == *name)) it.cancelled = true;
}

bool InvokeQueue::pending(const Component* owner, const std::string& name) const {
    for (auto& it : items_)
        if (!it.cancelled && it.owner == owner->objectId() && it.name == name) return true;
    return false;
}

void InvokeQueue::run(const Time& t) {
    // Calls may schedule more calls; those wait for a later pass.
    std::vector<Item> due;
    for (auto& it : items_)
        if (!it.cancelled && t.time + kTimeSlack >= it.due) {
            due.push_back(it);
            it.cancelled = true;
        }
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& i) { return i.cancelled; }), items_.end());
    for (auto& it : due) {
        auto* c = static_cast<Component*>(Object::resolve(it.owner));
        // A call that falls due while its node is inactive is lost, not put off.
        if (!c || !c->node().activeInHierarchy()) continue;
        World::CallingComponent calling(c->node().world(), c);
        if (!c->callBound(it.name)) log::warn("delayed call '{}' on {} names no operation", it.name, c->typeName());
    }
}

}  // namespace engine
