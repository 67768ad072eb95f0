#pragma once
#include "game/care/InteractiveObjectUI.h"

// The bath towel: rubs the wet pet dry.
class TowelToolUI : public InteractiveObjectUI {
public:
    // Fades the towel out, then completes the service.
    void Complete() override;

protected:
    void PlayOn(TargetTool* figure) override;
};
