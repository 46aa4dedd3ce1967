/*
 * Drives coroutines through slots in tasks_. Start takes a slot, links it into its owner's list
 * and resumes it; when the routine suspends, Resume passes it to Enqueue, which files a Ticket in
 * the queue that fits its wait. RunDue gathers the tickets whose wait is over, sorts them by start
 * order and resumes their routines, which closes the loop. Stopping never searches the queues: a
 * ticket left behind fails Current and is dropped when it is met.
 */
#include "engine/scene/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {

// Follows the child links to the innermost awaited routine, the one that is really suspended on a
// wait; without a nested routine that is h itself.
Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

// An exception_ptr cannot be inspected directly, hence the rethrow. The root's error is enough:
// await_resume rethrows a child's error into its parent, so one that nobody catches climbs to the
// root.
void LogFailure(Routine::Handle root) {
    if (!root.promise().error) return;
    try {
        std::rethrow_exception(root.promise().error);
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    for (Task& t : tasks_) {
        if (t.handle) t.handle.destroy();
        t.handle = {};
        // Stopped tasks were unlinked earlier. For the others the owner's list head must be reset,
        // or a later StopAll would index into the emptied tasks_.
        if (t.inUse && !t.stopped && t.owner) t.owner->firstRoutine_ = kNone;
    }
    tasks_.clear();
    free_.clear();
    nextFrame_.clear();
    scaled_ = {};
    real_ = {};
    polled_.clear();
    staleTimed_ = 0;
    live_ = 0;
}

// =================================================================================================
// Slots
// =================================================================================================

std::uint32_t RoutineScheduler::Acquire() {
    if (!free_.empty()) {
        const std::uint32_t i = free_.back();
        free_.pop_back();
        return i;
    }
    tasks_.emplace_back();
    return static_cast<std::uint32_t>(tasks_.size() - 1);
}

// The task must already be unlinked: this clears its owner but does not mend the links of its
// neighbours in the owner's list.
void RoutineScheduler::Free(std::uint32_t index) {
    Task& t = tasks_[index];
    Routine::Handle h = t.handle;
    t.handle = {};
    t.inUse = false;
    t.running = false;
    t.owner = nullptr;
    ++t.generation;
    // Zero is skipped on wrap-around because slot 0 with generation 0 would give the id value 0,
    // which means no routine.
    if (t.generation == 0) t.generation = 1;
    free_.push_back(index);
    // Last: the frame's locals may do anything as they go, even start routines.
    if (h) h.destroy();
}

// Pushes the task at the head of its owner's list, so StopAll works from the newest routine to the
// oldest. The links are indices because tasks_ may reallocate.
void RoutineScheduler::Link(std::uint32_t index, Component& owner) {
    Task& t = tasks_[index];
    t.owner = &owner;
    t.prevOfOwner = kNone;
    t.nextOfOwner = owner.firstRoutine_;
    if (owner.firstRoutine_ != kNone) tasks_[owner.firstRoutine_].prevOfOwner = index;
    owner.firstRoutine_ = index;
}

void RoutineScheduler::Unlink(std::uint32_t index) {
    Task& t = tasks_[index];
    if (!t.owner) return;
    // Without a predecessor the task is the head, and the link to mend is in the owner instead of
    // a slot.
    if (t.prevOfOwner != kNone) {
        tasks_[t.prevOfOwner].nextOfOwner = t.nextOfOwner;
    } else {
        t.owner->firstRoutine_ = t.nextOfOwner;
    }
    if (t.nextOfOwner != kNone) tasks_[t.nextOfOwner].prevOfOwner = t.prevOfOwner;
    t.prevOfOwner = t.nextOfOwner = kNone;
    t.owner = nullptr;
}

void RoutineScheduler::StopTask(std::uint32_t index) {
    Task& t = tasks_[index];
    if (!t.inUse || t.stopped) return;
    t.stopped = true;
    --live_;
    Unlink(index);
    // A priority queue cannot drop an entry from its middle, so the ticket stays and is only
    // counted here.
    if (t.inTimeHeap) ++staleTimed_;
    t.inTimeHeap = false;
    // A routine can stop itself while it executes, and destroying a coroutine that is not
    // suspended is undefined behaviour. Its slot is therefore kept until Resume has control again.
    if (!t.running) Free(index);
}

bool RoutineScheduler::Current(const Ticket& k) const {
    if (k.index >= tasks_.size()) return false;
    const Task& t = tasks_[k.index];
    // The generation exposes a slot that was reused, the serial a ticket from an earlier
    // suspension of the same routine, and stopped a task that was halted but still holds its slot.
    return t.inUse && !t.stopped && t.generation == k.generation && t.waitSerial == k.serial;
}

// =================================================================================================
// Starting and stopping
// =================================================================================================

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    const std::uint32_t index = Acquire();
    Task& t = tasks_[index];
    t.handle = routine.release();
    t.order = nextOrder_++;
    t.inUse = true;
    t.stopped = false;
    t.running = false;
    t.waitSerial = 0;
    Link(index, owner);
    ++live_;
    // Built before Resume, which may free the slot and bump its generation, or grow tasks_ and
    // leave t dangling.
    const RoutineId id = IdOf(index, t.generation);
    // Runs at once up to its first wait, like the engines game code is written for. The id
    // stays harmless once the routine is over: the slot's generation moves on.
    Resume(index);
    return id;
}

void RoutineScheduler::Stop(const Component& owner, RoutineId id) {
    // Reverses IdOf: the value 0x300000005 is slot 5 with generation 3.
    const auto index = static_cast<std::uint32_t>(id.value & 0xffffffffu);
    const auto generation = static_cast<std::uint32_t>(id.value >> 32);
    if (!id || index >= tasks_.size()) return;
    const Task& t = tasks_[index];
    // Unlink nulls the owner, so a routine that is stopped but still running is turned away here
    // too.
    if (!t.inUse || t.generation != generation || t.owner != &owner) return;
    StopTask(index);
}

void RoutineScheduler::StopAll(Component& owner) {
    while (owner.firstRoutine_ != kNone) StopTask(owner.firstRoutine_);
}

// =================================================================================================
// Resuming
// =================================================================================================

void RoutineScheduler::Resume(std::uint32_t index) {
    const Routine::Handle root = tasks_[index].handle;
    tasks_[index].running = true;
    tasks_[index].inTimeHeap = false;
    // If A awaits B and B awaits C, C is resumed first. Should C finish, B continues, and then A
    // if B finishes as well; the loop ends at the first one that suspends.
    Routine::Handle leaf = Leaf(root);
    leaf.resume();
    // A finished nested routine returns to its parent at once.
    while (leaf.done() && leaf != root) {
        // Read before the parent resumes, since that destroys the leaf's frame and its promise.
        // The child link is cleared first too, or Leaf would follow a dead handle.
        Routine::Handle parent = leaf.promise().parent;
        parent.promise().child = {};
        parent.resume();  // the parent's awaiter frees the finished child
        leaf = Leaf(parent);
        if (!leaf.done()) break;
    }
    // The routine may have started others meanwhile: tasks_ may have grown, so index again.
    Task& t = tasks_[index];
    t.running = false;
    // A plain return and an uncaught exception both end at final_suspend with the frame intact, so
    // the error can still be read until Free destroys it.
    if (root.done()) {
        LogFailure(root);
        // A routine that stopped itself and then ran to its end has already been uncounted and
        // unlinked by StopTask.
        if (!t.stopped) {
            t.stopped = true;
            --live_;
            Unlink(index);
        }
        Free(index);
        return;
    }
    if (t.stopped) {
        Free(index);
        return;
    }
    Enqueue(index);
}

void RoutineScheduler::Enqueue(std::uint32_t index) {
    Task& t = tasks_[index];
    RoutineWait& w = Leaf(t.handle).promise().wait;
    ++t.waitSerial;
    const Ticket ticket{index, t.generation, t.waitSerial, Time::frameCount(), t.order};
    switch (w.kind) {
        case RoutineWait::Kind::ScaledTime:
            scaled_.push({w.until, ticket});
            t.inTimeHeap = true;
            break;
        case RoutineWait::Kind::RealTime:
            real_.push({w.until, ticket});
            t.inTimeHeap = true;
            break;
        case RoutineWait::Kind::Condition:
            // Moved out: testing it may stop the routine, which frees the promise holding it.
            polled_.push_back({ticket, std::move(w.condition)});
            // A moved-from std::function has an unspecified value, so it is emptied explicitly.
            w.condition = nullptr;
            break;
        // None is found when the routine suspended on an awaitable that filled in no wait, such as
        // std::suspend_always.
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::Child:
            nextFrame_.push_back(ticket);
            break;
    }
    w.kind = RoutineWait::Kind::None;
}

void RoutineScheduler::TakeDue(TimeHeap& heap, double now, std::int64_t frame,
                               std::vector<Ticket>& due) {
    std::vector<Timed>& notYet = notYet_;  // due by the clock but suspended in this very frame
    notYet.clear();
    // The small margin keeps floating-point rounding from delaying a wait by a frame.
    while (!heap.empty() && heap.top().until <= now + 1e-9) {
        const Timed top = heap.top();
        heap.pop();
        if (!Current(top.ticket)) {
            if (staleTimed_ > 0) --staleTimed_;
            continue;
        }
        tasks_[top.ticket.index].inTimeHeap = false;
        if (top.ticket.frame >= frame) {
            notYet.push_back(top);
        } else {
            due.push_back(top.ticket);
        }
    }
    // Put back only after the loop: WaitForSeconds{0} may have until equal to now, and pushing it
    // inside the loop would pop it again endlessly.
    for (const Timed& t : notYet) heap.push(t);
}

void RoutineScheduler::RunDue() {
    if (running_) return;  // not re-entered: the walk's lists are shared
    running_ = true;
    const std::int64_t frame = Time::frameCount();
    std::vector<Ticket>& due = dueTickets_;
    due.clear();
    // A ticket from frame 7 is taken in frame 8; the first one made in frame 8 ends the scan, as
    // those behind it are no older.
    while (!nextFrame_.empty() && nextFrame_.front().frame < frame) {
        if (Current(nextFrame_.front())) due.push_back(nextFrame_.front());
        nextFrame_.pop_front();
    }
    TakeDue(scaled_, Time::timeAsDouble(), frame, due);
    TakeDue(real_, Time::realtimeAsDouble(), frame, due);
    // Conditions are tested in start order together with the rest; routines that suspend on a
    // condition during this walk land in a fresh list, tested from the next frame on.
    std::vector<Polled>& polled = testing_;
    polled.clear();
    polled.swap(polled_);
    std::vector<Polled>& keep = notReady_;
    keep.clear();
    std::vector<Due>& walk = walk_;
    walk.clear();
    for (const Ticket& t : due) walk.push_back({t, kNotPolled});
    for (std::size_t i = 0; i < polled.size(); ++i) {
        const Ticket& t = polled[i].ticket;
        if (!Current(t)) continue;
        if (t.frame >= frame) {
            keep.push_back(std::move(polled[i]));
        } else {
            walk.push_back({t, i});
        }
    }
    // Start orders are unique and a task has one current ticket at most, so there are no ties for
    // the unstable sort to shuffle.
    auto byOrder = [](const Due& a, const Due& b) { return a.ticket.order < b.ticket.order; };
    if (!std::is_sorted(walk.begin(), walk.end(), byOrder))
        std::sort(walk.begin(), walk.end(), byOrder);

    for (const Due& e : walk) {
        // A routine resumed earlier in this walk may have stopped this one.
        if (!Current(e.ticket)) continue;
        if (e.polled != kNotPolled) {
            // The reference survives the test: new conditions go to polled_, and a nested RunDue
            // returns at once.
            Polled& p = polled[e.polled];
            const bool ready = !p.condition || p.condition();
            // The test may have stopped this routine or started others.
            if (!Current(e.ticket)) continue;
            if (!ready) {
                keep.push_back(std::move(p));
                continue;
            }
        }
        Resume(e.ticket.index);
    }
    // These land behind conditions queued during the walk; the next sort restores start order.
    for (Polled& p : keep) polled_.push_back(std::move(p));
    keep.clear();
    polled.clear();
    running_ = false;

    // Stopped routines leave their place in a time heap behind; rebuild once they are many.
    const std::size_t timed = scaled_.size() + real_.size();
    // Of 100 timed entries, 65 stale ones trigger a rebuild (130 > 100), while 60 do not pass the
    // first test.
    if (staleTimed_ > 64 && staleTimed_ * 2 > timed) {
        for (TimeHeap* heap : {&scaled_, &real_}) {
            std::vector<Timed> live;
            while (!heap->empty()) {
                if (Current(heap->top().ticket)) live.push_back(heap->top());
                heap->pop();
            }
            *heap = TimeHeap(std::greater<>(), std::move(live));
        }
        staleTimed_ = 0;
    }
}

}  // namespace engine
