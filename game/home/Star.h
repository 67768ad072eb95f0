#pragma once
#include "engine/tween/Tween.h"
#include "game/home/TargetItem.h"

// The star of a hold-over-the-star step: once a hand has rested on it for timeWait seconds in all
// (several short holds add up), it spins round once and finishes its module.
class Star : public TargetItem {
public:
    float timeWait = 2;  // template setting, seconds
    float timeCount = 0;
    bool callOneTime = false;

    void Init() override;
    void Selected() override;
    void SelectedUpdate() override;
    void DeSelected() override;

private:
    engine::Tween glow_;
};
