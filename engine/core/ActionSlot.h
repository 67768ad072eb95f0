#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// An ordered list of callbacks. Invoking an empty slot does nothing. A callback may change the slot
// (add, clear, reset) while it runs: the invocation walks the list as it was when it began.
template <typename... Args>
class ActionSlot {
public:
    using Callback = std::function<void(Args...)>;

    void Invoke(Args... args) const {
        if (callbacks_.empty()) return;
        auto snapshot = callbacks_;
        for (auto& cb : snapshot)
            if (*cb) (*cb)(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }
    void Add(Callback cb) { callbacks_.push_back(std::make_shared<Callback>(std::move(cb))); }
    ActionSlot& operator+=(Callback cb) {
        Add(std::move(cb));
        return *this;
    }
    void Clear() { callbacks_.clear(); }
    // Clear, then register one callback.
    void Reset(Callback cb) {
        Clear();
        Add(std::move(cb));
    }
    bool Empty() const { return callbacks_.empty(); }
    size_t Count() const { return callbacks_.size(); }

private:
    std::vector<std::shared_ptr<Callback>> callbacks_;
};

using Action = ActionSlot<>;

}  // namespace engine
