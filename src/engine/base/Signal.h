#pragma once
// A list of callbacks that one side raises and others subscribe to, with ids for unsubscribing
// (std::function cannot be compared). Raising walks a snapshot, so a handler may subscribe or
// unsubscribe anything, itself included, while it runs; one unsubscribed during a raise is not
// called afterwards in that raise.
//
// A handler may be bound to an owner: it is never called once the owner is gone, and it is
// dropped at the next raise. An owner is anything with a liveness test `LivenessOf(owner)`
// found by argument-dependent lookup (every engine::Object has one, in scene/Object.h):
//
//   ads.rewardedVideoClosed.Subscribe(*this, [this] { Reload(); });
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;
    using Liveness = std::function<bool()>;

    SubscriptionId Subscribe(Handler handler) { return Add(std::move(handler), nullptr); }
    template <class Owner>
    requires requires(const Owner& o) { LivenessOf(o); }
    SubscriptionId Subscribe(const Owner& owner, Handler handler) {
        return Add(std::move(handler), LivenessOf(owner));
    }
    void Unsubscribe(SubscriptionId id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { handlers_.clear(); }
    // Handlers that can still be called (those of gone owners do not count).
    std::size_t Count() const {
        return static_cast<std::size_t>(
            std::count_if(handlers_.begin(), handlers_.end(),
                          [](const Entry& e) { return !e.alive || e.alive(); }));
    }

    void Raise(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        bool dropped = false;
        for (const Entry& e : snapshot) {
            const bool still = std::any_of(handlers_.begin(), handlers_.end(),
                                           [&](const Entry& h) { return h.id == e.id; });
            if (!still) continue;
            if (e.alive && !e.alive()) {
                dropped = true;
                continue;
            }
            if (e.handler) e.handler(args...);
        }
        if (dropped) std::erase_if(handlers_, [](const Entry& e) { return e.alive && !e.alive(); });
    }

  private:
    struct Entry {
        SubscriptionId id;
        Handler handler;
        Liveness alive;  // none: lives as long as the signal
    };
    SubscriptionId Add(Handler handler, Liveness alive) {
        const SubscriptionId id = nextId_++;
        handlers_.push_back({id, std::move(handler), std::move(alive)});
        return id;
    }
    // Raise prunes handlers of gone owners, which changes nothing a caller can observe.
    mutable std::vector<Entry> handlers_;
    SubscriptionId nextId_ = 1;
};

}  // namespace engine
