#pragma once
// Routines: C++20 coroutines run by the frame loop.
//
//   Routine Enemy::attack(float delay) {
//       co_await waitSeconds(delay);   // game time; stands still at time scale 0
//       hit();
//       co_await nextFrame();
//   }
//   auto handle = startRoutine(attack(0.5f));
//
// A routine is started on a component, runs at once up to its first wait, and is resumed by
// the frame loop after the delayed calls (or after rendering, for endOfFrame). It is stopped
// when its component is disabled or destroyed. Take parameters by value: the coroutine frame
// outlives the caller's stack. Do not write coroutine lambdas that capture.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

class RoutineScheduler;

struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Frames, Seconds, RealSeconds, Until, Routine };

class [[nodiscard]] Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        int64_t frame = 0;  // resume at or after this frame
        double until = 0;   // resume when (real) time reaches this
        std::function<bool()> predicate;
        RoutineHandle other;  // for WaitKind::Routine
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind = WaitKind::None;
    int64_t frames = 0;
    double seconds = 0;
    std::function<bool()> predicate;
    RoutineHandle other;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame.
inline detail::WaitAwaiter makeWait(WaitKind k, int64_t frames = 0, double seconds = 0, std::function<bool()> pred = {},
                                    RoutineHandle other = {}) {
    detail::WaitAwaiter w;
    w.kind = k;
    w.frames = frames;
    w.seconds = seconds;
    w.predicate = std::move(pred);
    w.other = other;
    return w;
}

inline detail::WaitAwaiter nextFrame() { return makeWait(WaitKind::NextFrame); }
// Resume after this frame has been drawn.
inline detail::WaitAwaiter endOfFrame() { return makeWait(WaitKind::EndOfFrame); }
// Resume n frames later (n <= 1 is the next frame).
inline detail::WaitAwaiter waitFrames(int n) { return makeWait(WaitKind::Frames, n); }
// Resume after `s` seconds of game time (scaled; stands still at time scale 0).
inline detail::WaitAwaiter waitSeconds(double s) { return makeWait(WaitKind::Seconds, 0, s); }
// Resume after `s` seconds of real time, whatever the time scale.
inline detail::WaitAwaiter waitRealSeconds(double s) { return makeWait(WaitKind::RealSeconds, 0, s); }
// Resume on the first frame, from the next one on, where `pred` returns true.
inline detail::WaitAwaiter waitUntil(std::function<bool()> pred) {
    return makeWait(WaitKind::Until, 0, 0, std::move(pred));
}
// Resume once another routine has finished or was stopped.
inline detail::WaitAwaiter waitRoutine(RoutineHandle h) { return makeWait(WaitKind::Routine, 0, 0, {}, h); }

}  // namespace engine
