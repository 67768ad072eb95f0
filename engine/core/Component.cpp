/*
 * Moves a component between idle and live as its node and its own enabled flag change. Activate
 * and Deactivate keep live_, the World registration and the OnEnable/OnDisable calls in step, and
 * both do nothing when the state already matches. Routines started here carry the component as
 * owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() {
    World::Unregister(this);
    Routines::StopOwnedBy(this);
}

bool Component::IsDestroyingInHierarchy() const {
    return destroying_ || (node_ && node_->IsDestroyingInHierarchy());
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without a node, only the flag is kept; Activate reads it when the component is attached.
    if (!node_ || destroying_) return;
    if (enabled && node_->ActiveInHierarchy())
        Activate();
    else if (!enabled)
        Deactivate();
}

void Component::Activate() {
    if (destroying_ || destroyedHookRan_ || !node_->ActiveInHierarchy()) return;
    if (!awoken_) {
        // Set before the call, so an Activate reached from inside Awake does not run it again.
        awoken_ = true;
        Awake();
        // Awake may deactivate its own node or disable itself.
        if (!node_->ActiveInHierarchy() || destroying_) return;
    }
    if (enabled_ && !live_) {
        live_ = true;
        World::Register(this);
        OnEnable();
    }
}

void Component::Deactivate() {
    if (!live_) return;
    live_ = false;
    World::Unregister(this);
    Routines::StopOwnedBy(this);
    OnDisable();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Routines::Start(std::move(routine), this);
}

void Component::StopAllRoutines() {
    Routines::StopOwnedBy(this);
}

RoutineHandle Component::CallLater(float seconds, std::function<void()> fn) {
    return StartRoutine(Routines::Delay(seconds, false, std::move(fn)));
}

RoutineHandle Component::CallLaterRealtime(float seconds, std::function<void()> fn) {
    return StartRoutine(Routines::Delay(seconds, true, std::move(fn)));
}

}  // namespace engine
