#pragma once
#include "game/care/InteractiveObjectUI.h"

// The bandage: laid on the sore, it ends the service.
class BandageTool : public InteractiveObjectUI {
public:
    void Complete() override;

protected:
    void PlayOn(TargetTool* figure) override;
};
