#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

namespace engine {
class BoxCollider2D;
class Node;
}  // namespace engine
class CharacterUI;

// Base of every care figure (the pet, its hand, the scanner): it takes the tools the child drags onto
// it and plays each one's animation (a CarePlay built by its play operations). Its collider, on the
// "TargetToolUI" layer, is on only while the figure is ready, so a tool can hit it only then.
class TargetTool : public engine::Component {
public:
    static constexpr int kLayer = 13;
    // The physics mask of "TargetToolUI" (naming the layer on first use).
    static uint32_t LayerMask();

    engine::Sequence curTween;  // the running play operation
    engine::Ref<engine::BoxCollider2D> boxCol;
    engine::Ref<engine::Node> glow;  // shown while a tool is held
    engine::Ref<CharacterUI> characterUI;
    engine::Ref<engine::Node>
        suggestPoint;         // where the suggestion hand drops a tool (the node itself if unset)
    bool blinkOnIdle = true;  // template setting: random blinks during the ready idle

    // Collider off; the glow answers the hub's glow slots (reset and registered).
    virtual void Init();
    // Not hittable, no glow.
    virtual void Preparing();
    // Hittable; the pet idles (blinking on about seven of ten loops); no glow.
    virtual void Ready();
    virtual void Complete() {}
    // Stops the running play operation (the screen is closing).
    virtual void DestroyUI();
    void ObjectEnter();
    void ObjectExit();

    bool Hittable() const;

    void Awake() override;

protected:
    // Switches only the collider (the steps that make the figure hittable without a new idle).
    void SetHittable(bool on);
};
