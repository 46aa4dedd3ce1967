#pragma once
// A list of callbacks a UI element calls back (a button's onClick, a slider's onValueChanged).
// Invoke calls a snapshot of the list, so listeners may add or remove listeners; a listener
// that throws is logged and the others still run.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = std::uint64_t;

    Handle AddListener(Listener fn) {
        const Handle h = next_++;
        listeners_.push_back({h, std::move(fn)});
        return h;
    }
    void RemoveListener(Handle h) {
        std::erase_if(listeners_, [h](const Entry& e) { return e.handle == h; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (!e.fn) continue;
            try {
                e.fn(args...);
            } catch (const std::exception& ex) {
                Log::Error(std::string("UI callback failed: ") + ex.what());
            }
        }
    }

private:
    struct Entry {
        Handle handle;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    Handle next_ = 1;
};

}  // namespace engine::ui
