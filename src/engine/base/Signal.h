#pragma once
// A list of callbacks that one side raises and others subscribe to, with ids for unsubscribing
// (std::function cannot be compared). Raising walks a snapshot, so a handler may subscribe or
// unsubscribe anything, itself included, while it runs; one unsubscribed during a raise is not
// called afterwards in that raise.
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

    SubscriptionId Subscribe(Handler handler) {
        const SubscriptionId id = nextId_++;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }
    void Unsubscribe(SubscriptionId id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { handlers_.clear(); }
    std::size_t Count() const { return handlers_.size(); }

    void Raise(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot) {
            const bool still = std::any_of(handlers_.begin(), handlers_.end(),
                                           [&](const Entry& h) { return h.id == e.id; });
            if (still && e.handler) e.handler(args...);
        }
    }

  private:
    struct Entry {
        SubscriptionId id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    SubscriptionId nextId_ = 1;
};

}  // namespace engine
