/*
 * Runs the frame passes over the live components and carries out deferred destruction. Each
 * component knows its slot in g_live, so leaving the list only nulls that slot, and the holes are
 * squeezed out after a pass or a flush. Queued components are deactivated, given their hook and
 * freed before the queued nodes are destroyed.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {
namespace {
std::vector<Component*> g_live;
bool g_holes = false;
int g_passDepth = 0;  // compaction waits until no pass is walking the list
std::vector<Ref<Node>> g_destroyNodes;
std::vector<Ref<Component>> g_destroyComponents;

template <typename F>
void Pass(F&& f) {
    // A counter rather than a flag, so a pass started inside another cannot let compaction shift
    // slots under the outer one.
    g_passDepth++;
    // Components enabled during the pass join at the next one.
    for (size_t i = 0, n = g_live.size(); i < n; ++i) {
        // Read by index each time, because a component registered during the pass may make the
        // vector reallocate.
        Component* c = g_live[i];
        if (c) f(c);
    }
    g_passDepth--;
}
}  // namespace

std::vector<Component*>& World::Live() {
    return g_live;
}

void World::Register(Component* c) {
    c->worldIndex_ = static_cast<int>(g_live.size());
    g_live.push_back(c);
}

void World::Unregister(Component* c) {
    // A negative index means not in the list, so a second call does nothing.
    if (c->worldIndex_ < 0) return;
    g_live[static_cast<size_t>(c->worldIndex_)] = nullptr;
    c->worldIndex_ = -1;
    g_holes = true;
}

void World::Compact() {
    if (!g_holes || g_passDepth > 0) return;
    std::erase(g_live, nullptr);
    // [A, null, B] becomes [A, B], and B's index drops from 2 to 1.
    for (size_t i = 0; i < g_live.size(); ++i) g_live[i]->worldIndex_ = static_cast<int>(i);
    g_holes = false;
}

void World::RunUpdate() {
    Pass([](Component* c) {
        if (!c->started_) {
            // Set before the call, so a nested pass cannot run Start twice.
            c->started_ = true;
            c->Start();
            // Start may have disabled or destroyed it.
            if (!c->live_) return;
        }
        c->Update();
    });
    Compact();
}

void World::RunLateUpdate() {
    Pass([](Component* c) {
        if (c->started_) c->LateUpdate();
    });
    Compact();
}

void World::RunFixedUpdate() {
    Pass([](Component* c) {
        if (c->started_) c->FixedUpdate();
    });
    Compact();
}

void World::QueueDestroy(Node* node) {
    g_destroyNodes.emplace_back(node);
}
void World::QueueDestroy(Component* component) {
    g_destroyComponents.emplace_back(component);
}

void World::FlushDestroyed() {
    // Destroy hooks may queue more; keep going until the queues are empty.
    while (!g_destroyNodes.empty() || !g_destroyComponents.empty()) {
        // Taken into a local, since hooks may append to the queue while this loop walks it.
        auto comps = std::move(g_destroyComponents);
        g_destroyComponents.clear();
        for (auto& r : comps) {
            Component* c = r.Get();
            if (!c) continue;
            Node* n = c->GetNode();
            c->Deactivate();
            if (!c->destroyedHookRan_) {
                c->destroyedHookRan_ = true;
                // A component that never awoke gets no OnDestroy.
                if (c->awoken_) c->OnDestroy();
            }
            auto& list = n->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto nodes = std::move(g_destroyNodes);
        g_destroyNodes.clear();
        for (auto& r : nodes)
            if (Node* n = r.Get()) n->DestroyNow();
    }
    Compact();
}

size_t World::LiveCount() {
    size_t n = 0;
    for (auto* c : g_live)
        if (c) n++;
    return n;
}

}  // namespace engine
