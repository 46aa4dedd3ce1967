#pragma once
// Runs the routines of a world. A routine runs at once up to its first wait; afterwards the
// scheduler resumes it in the routine phase of a later frame, never in the frame in which it
// suspended: a routine started in Start or Update that waits for the next frame resumes in the
// next frame's routine phase. Routines due in the same frame resume in the order they were
// started; a wait condition is tested at that point of the walk, so it sees what routines
// resumed before it did.
//
// Costs: starting, stopping and resuming a routine are O(1) (a slot with a generation and a
// queue entry); stopping all routines of a component is O(its routines). A frame costs
// O(routines due) plus O(routines waiting on a condition), tested every frame; routines
// waiting for time or for the next frame cost nothing until they are due.
#include <cstdint>
#include <deque>
#include <functional>
#include <queue>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine to its first wait; an invalid id when it finished there (or was empty).
    RoutineId Start(Component& owner, Routine routine);
    // Only the owner's own routine is stopped; an unknown or finished id does nothing.
    void Stop(const Component& owner, RoutineId id);
    void StopAll(Component& owner);
    // The routine phase: resumes every routine whose wait is over.
    void RunDue();
    // Routines started and not yet finished or stopped.
    std::size_t Count() const { return live_; }
    // Frees every routine without resuming it (the world going away).
    void Clear();

  private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    struct Task {
        Routine::Handle handle;
        Component* owner = nullptr;  // valid while not stopped: a dying owner stops its routines
        std::uint64_t order = 0;     // start order
        std::uint32_t generation = 1;
        std::uint32_t waitSerial = 0;  // bumped at every suspension; old tickets go stale
        std::uint32_t prevOfOwner = kNone;
        std::uint32_t nextOfOwner = kNone;
        bool inUse = false;
        bool stopped = false;
        bool running = false;
        bool inTimeHeap = false;  // its ticket waits in a time heap
    };
    // A place in one of the wait queues.
    struct Ticket {
        std::uint32_t index;
        std::uint32_t generation;
        std::uint32_t serial;
        std::int64_t frame;  // the frame in which the routine suspended
        std::uint64_t order;
    };
    struct Timed {
        double until;
        Ticket ticket;
        friend bool operator>(const Timed& a, const Timed& b) {
            return a.until != b.until ? a.until > b.until : a.ticket.order > b.ticket.order;
        }
    };
    struct Polled {
        Ticket ticket;
        std::function<bool()> condition;
    };
    using TimeHeap = std::priority_queue<Timed, std::vector<Timed>, std::greater<>>;
    // One routine of the walk through what is due this frame.
    struct Due {
        Ticket ticket;
        std::size_t polled;  // index into the conditions being tested, or kNotPolled
    };
    static constexpr std::size_t kNotPolled = static_cast<std::size_t>(-1);

    std::uint32_t Acquire();
    void Free(std::uint32_t index);
    void Link(std::uint32_t index, Component& owner);
    void Unlink(std::uint32_t index);
    // Marks it stopped; frees it unless it is running (then Resume frees it when it returns).
    void StopTask(std::uint32_t index);
    bool Current(const Ticket& t) const;
    // Resumes the innermost awaited routine (and the parents that a finished child returns to),
    // then queues the next wait or frees the task.
    void Resume(std::uint32_t index);
    void Enqueue(std::uint32_t index);
    void TakeDue(TimeHeap& heap, double now, std::int64_t frame, std::vector<Ticket>& due);
    static RoutineId IdOf(std::uint32_t index, std::uint32_t generation) {
        return RoutineId{(std::uint64_t{generation} << 32) | index};
    }

    std::vector<Task> tasks_;
    std::vector<std::uint32_t> free_;
    std::deque<Ticket> nextFrame_;  // in the order of suspension, so frames never decrease
    TimeHeap scaled_;
    TimeHeap real_;
    std::vector<Polled> polled_;
    // Scratch lists of RunDue, kept so that a frame allocates nothing once they have grown.
    std::vector<Ticket> dueTickets_;
    std::vector<Due> walk_;
    std::vector<Polled> testing_;
    std::vector<Polled> notReady_;
    std::vector<Timed> notYet_;
    bool running_ = false;        // inside RunDue
    std::size_t staleTimed_ = 0;  // stopped routines still holding a place in a time heap
    std::uint64_t nextOrder_ = 1;
    std::size_t live_ = 0;
};

}  // namespace engine
