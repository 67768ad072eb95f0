#pragma once
#include "game/care/InteractiveObjectUI.h"

// The towel that wipes the foam off the pet's mouth.
class TowelTeethToolUI : public InteractiveObjectUI {
public:
    // Fades the towel out, then completes the service.
    void Complete() override;

protected:
    void PlayOn(TargetTool* figure) override;
};
