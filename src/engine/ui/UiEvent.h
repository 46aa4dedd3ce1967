#pragma once
// A list of callbacks a UI element calls back (a button's onClick, a slider's onValueChanged):
// a Signal whose listeners may throw without stopping the others (the failure is logged).
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Signal.h"

namespace engine::ui {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;
    using Handle = SubscriptionId;

    Handle AddListener(Listener fn) { return signal_.Subscribe(Guarded(std::move(fn))); }
    // Never called once `owner` is gone (see Signal).
    template <class Owner>
    requires requires(const Owner& o) { LivenessOf(o); }
    Handle AddListener(const Owner& owner, Listener fn) {
        return signal_.Subscribe(owner, Guarded(std::move(fn)));
    }
    void RemoveListener(Handle h) { signal_.Unsubscribe(h); }
    void RemoveAllListeners() { signal_.Clear(); }
    std::size_t listenerCount() const { return signal_.Count(); }
    void Invoke(Args... args) const { signal_.Raise(args...); }

  private:
    static Listener Guarded(Listener fn) {
        if (!fn) return nullptr;
        return [fn = std::move(fn)](Args... args) {
            try {
                fn(args...);
            } catch (const std::exception& ex) {
                Log::Error(std::string("UI callback failed: ") + ex.what());
            }
        };
    }
    Signal<Args...> signal_;
};

}  // namespace engine::ui
