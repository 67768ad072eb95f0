#pragma once
#include "engine/core/Object.h"
#include "game/care/InteractiveObjectUI.h"

// The towel that wipes the mask off; it looks soiled from the moment it starts wiping.
class TowelMaskTool : public InteractiveObjectUI {
public:
    engine::Ref<engine::Image> piece2;  // the soiled look, clear until the towel wipes

    void Init() override;
    // Completes the service.
    void Complete() override;
    // The soiled look fades in (1 s).
    void Soil();

protected:
    void PlayOn(TargetTool* figure) override;
};
