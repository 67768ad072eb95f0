#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// An ordered list of callbacks. Invoking an empty slot does nothing. A callback may change the slot
// (add, clear, reset) while it runs: the invocation walks the list as it was when it began.
//
// A callback can belong to an object (a node or component): it is skipped from the moment its owner is
// to be destroyed and dropped once the owner is gone, so a long-lived slot never calls into a closed
// screen and the callback needs no check of its own.
template <typename... Args>
class ActionSlot {
public:
    using Callback = std::function<void(Args...)>;

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        std::erase_if(entries_, [](const auto& e) { return e->Gone(); });
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->fn && !e->Quiet()) e->fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }
    void Add(Callback cb) { entries_.push_back(std::make_shared<Entry>(std::move(cb), nullptr)); }
    void Add(const Object* owner, Callback cb) {
        std::erase_if(entries_, [](const auto& e) { return e->Gone(); });
        entries_.push_back(std::make_shared<Entry>(std::move(cb), owner));
    }
    ActionSlot& operator+=(Callback cb) {
        Add(std::move(cb));
        return *this;
    }
    void Clear() { entries_.clear(); }
    // Clear, then register one callback.
    void Reset(Callback cb) {
        Clear();
        Add(std::move(cb));
    }
    void Reset(const Object* owner, Callback cb) {
        Clear();
        Add(owner, std::move(cb));
    }
    // Callbacks whose owner is still there.
    size_t Count() const {
        return static_cast<size_t>(
            std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->Quiet(); }));
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        Entry(Callback f, const Object* o) : fn(std::move(f)), owner(o) {
            if (o) token = o->AliveToken();
        }
        bool Gone() const { return owner && token.expired(); }
        bool Quiet() const { return owner && (token.expired() || owner->IsDestroyingInHierarchy()); }
        Callback fn;
        const Object* owner;
        std::weak_ptr<char> token;
    };
    mutable std::vector<std::shared_ptr<Entry>> entries_;
};

using Action = ActionSlot<>;

}  // namespace engine
