#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "game/hud/CurrencyUnit.h"

// A reward icon resting in a result popup until it is claimed and flies to a bar. It only animates: the
// popup pays the whole reward first (CurrencyReward::Pay) and each landing counts one unit into view.
class CurrencyEffect : public engine::Component {
public:
    CurrencyUnit unit = CurrencyUnit::coins;
    bool haveClaim = false;  // part of the reward
    engine::Vec3 localPos;   // where it rests in the popup

    void Setup(bool haveC);
    void Claim(engine::Node* targetPos);
    void ForceEffect(engine::Node* targetPos);

private:
    void Land();
    void ApplyHack();
};
