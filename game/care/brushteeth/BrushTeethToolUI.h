#pragma once
#include "game/care/InteractiveObjectUI.h"

// The toothbrush: handed to the pet, it vanishes into the pet's paw.
class BrushTeethToolUI : public InteractiveObjectUI {
public:
    // Invokes the towel step at once.
    void Complete() override;

protected:
    void PlayOn(TargetTool* figure) override;
};
