#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/ActionSlot.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}  // namespace engine
class TargetTool;

// Base of every care tool: a picture on the canvas that the child drags onto the figure. It holds what
// every tool does (pop-in readiness, the ready pulse, the drag with its grip offset, the hit test against
// the figure's collider, the fly-back of a dropped tool, the completion fade); a concrete tool only says
// which play operation of its figure a hit calls, and what it does itself when the figure asks.
//
// One tool is picked at a time, by one finger: a second finger, or a finger on a second tool while the
// first is held, does nothing.
class InteractiveObjectUI : public engine::Component {
public:
    bool isCompleted = false;
    engine::Vec3 offset;     // finger minus node, world space, taken at the down
    engine::Tween curTween;  // a running tween of the tool that dies with it

    bool IsReady = false;    // may be picked up
    bool IsPicked = false;   // follows the finger
    engine::Vec3 originPos;  // local position at Init: where a dropped tool flies back to
    uint32_t objectMask = 0;
    engine::Ref<engine::Image> Img;  // the tool's picture (template setting; faded on completion)
    bool pulseOnReady = true;        // template setting: Ready pulses the tool, or only makes it pickable
    float hitReach = 0;              // template setting: a hit within this distance of the hit point counts

    // Hidden at scale 0, remembers where it sits, not pickable.
    virtual void Init();
    // Pickable, and pulsing so the child sees it.
    virtual void Ready();
    virtual void Preparing();
    virtual void Complete();

    bool WantsPointerEvents() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

    // The tool being dragged now, if any.
    static InteractiveObjectUI* Picked();

protected:
    // The point of the tool that must reach the figure (world space): the tool's own position unless a
    // tool marks another part (the shower's nozzle).
    virtual engine::Vec3 HitPoint() const;
    // The drag reached a ready figure: call its play operation for this tool with this tool's node.
    virtual void PlayOn(TargetTool* figure) = 0;
    // Marks the tool done, then fades its picture out in `seconds` and invokes `next` (a step slot);
    // the fade belongs to the tool, so a screen closed during it invokes nothing.
    void CompleteAfterFade(engine::Action& next, float seconds = 1);
    // Marks the tool done and invokes `next` at once.
    void CompleteAndInvoke(engine::Action& next);

    void OnDisable() override;

private:
    void Drop();
    bool Holds(const engine::PointerEvent& e) const;
    static inline engine::Ref<InteractiveObjectUI> picked_;
    static inline int pickedFinger_ = -1;
};
