#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Node;
class Collider;
struct PointerEvent;

// Behaviour attached to a node. Hooks run in this order over a component's life: Awake (created, once
// its node is first active), OnEnable, Start (before its first Update), Update / LateUpdate /
// FixedUpdate each frame while active and enabled, OnDisable, OnDestroy.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return node_; }
    bool IsDestroyingInHierarchy() const override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an active-in-hierarchy node, with OnEnable delivered.
    bool IsActiveAndEnabled() const { return live_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics contacts, delivered when this node (or its body) has a trigger collider.
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

    // Kinds of engine component the per-frame passes (layout, drawing, hit tests) look for on every
    // node; a bit test finds them where a dynamic_cast per component would cost far more.
    enum Kind : uint8_t {
        kDrawableKind = 1,
        kRectTransformKind = 2,
        kCanvasKind = 4,
        kCanvasGroupKind = 8,
        kRectMaskKind = 16,
        kGraphicKind = 32,
    };
    bool IsKind(uint8_t kind) const { return (kinds_ & kind) != 0; }

    // UI pointer events, delivered by the canvas event system to components on the node hit.
    virtual bool WantsPointerEvents() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

    // Wait routines owned by this component: stopped when it is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();
    // A timed call on the game clock, owned like a routine.
    RoutineHandle CallLater(float seconds, std::function<void()> fn);
    RoutineHandle CallLaterRealtime(float seconds, std::function<void()> fn);

protected:
    void AddKind(uint8_t kind) { kinds_ |= kind; }

private:
    friend class Node;
    friend class World;
    void Activate();    // awake if needed, then enable
    void Deactivate();  // disable if live
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroyedHookRan_ = false;
    int worldIndex_ = -1;
    uint8_t kinds_ = 0;
};

}  // namespace engine
