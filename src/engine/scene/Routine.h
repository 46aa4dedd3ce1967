#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   engine::Routine Blink() {
//       while (true) { Toggle(); co_await engine::WaitForSeconds{0.5f}; }
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first co_await; afterwards the engine resumes it in the
// routine phase of a frame (after Update) once its wait is over. Awaiting another Routine runs
// it as a nested step. Deactivating the owner's object or destroying the owner stops it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, ScaledTime, RealTime, Condition, Child };
    Kind kind = Kind::None;
    double until = 0.0;               // time stamp for the time kinds
    std::function<bool()> condition;  // resume when true
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;   // nested routine being awaited
        std::coroutine_handle<promise_type> parent;  // who awaits this one
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // co_await on a Routine: run it as a nested step of the awaiting routine.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies one started routine, for StopCoroutine.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(const RoutineId&, const RoutineId&) = default;
};

namespace detail {
// Suspends the routine with the given wait filled in.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
double ScaledNow();
double RealNow();
}  // namespace detail

// Seconds of scaled game time.
struct WaitForSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const {
        return {{RoutineWait::Kind::ScaledTime, detail::ScaledNow() + seconds, {}}};
    }
};

// Seconds of real (unscaled) time.
struct WaitForSecondsRealtime {
    float seconds;
    detail::WaitAwaiter operator co_await() const {
        return {{RoutineWait::Kind::RealTime, detail::RealNow() + seconds, {}}};
    }
};

// The routine phase of the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const {
        return {{RoutineWait::Kind::NextFrame, 0, {}}};
    }
};

// Checked once a frame, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    detail::WaitAwaiter operator co_await() const {
        return {{RoutineWait::Kind::Condition, 0, condition}};
    }
};

struct WaitWhile {
    std::function<bool()> condition;
    detail::WaitAwaiter operator co_await() const {
        auto c = condition;
        return {{RoutineWait::Kind::Condition, 0, [c] { return !c(); }}};
    }
};

}  // namespace engine
