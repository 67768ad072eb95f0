#pragma once
#include <functional>
#include <vector>

namespace engine {

class Component;
class Node;

// The live components (enabled, on active nodes) in the order they were enabled, the per-frame passes
// over them, and the queue of deferred destruction.
class World {
public:
    static void RunUpdate();  // Start for components that have not started, then Update
    static void RunLateUpdate();
    static void RunFixedUpdate();
    static void QueueDestroy(Node* node);
    static void QueueDestroy(Component* component);
    // Destroys everything queued this frame; called at the end of the frame.
    static void FlushDestroyed();
    static size_t LiveCount();

    // Visits every live component of type T (in enable order).
    template <typename T>
    static void ForEach(const std::function<void(T*)>& fn);

private:
    friend class Component;
    static void Register(Component* c);
    static void Unregister(Component* c);
    static std::vector<Component*>& Live();
    static void Compact();
};

template <typename T>
void World::ForEach(const std::function<void(T*)>& fn) {
    auto& live = Live();
    for (size_t i = 0, n = live.size(); i < n; ++i)
        if (auto* t = dynamic_cast<T*>(live[i])) fn(t);
}

}  // namespace engine
