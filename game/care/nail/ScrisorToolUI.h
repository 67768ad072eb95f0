#pragma once
#include "game/care/InteractiveObjectUI.h"

// The scissors: on the paw they snip each nail twice; their blades open and close with every snip.
// When the last nail is done they fade away and the design panel leads on (no step slot).
class ScrisorToolUI : public InteractiveObjectUI {
public:
    engine::Ref<engine::Image> ImgPiece1, ImgPiece2;  // the two blades, turning about the screw

    // One snip: both blades open and close again, with the snip's sound.
    void CutAnim();
    void Complete() override;

protected:
    void PlayOn(TargetTool* figure) override;
};
