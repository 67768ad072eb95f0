#pragma once
#include "game/care/InteractiveObjectUI.h"

// The bath brush: three strokes over the pet knock the dirt off.
class BrushToolUI : public InteractiveObjectUI {
public:
    // Fades the brush out, then brings the shower.
    void Complete() override;

protected:
    void PlayOn(TargetTool* figure) override;
};
