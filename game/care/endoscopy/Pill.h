#pragma once
#include "engine/core/Object.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/foundation/PillAndBacteriaClass.h"

class EndoscopicUI;

// A pill in the tray. Any pill dropped on the scanner is right: it flies to its own germ.
class Pill : public InteractiveObjectUI {
public:
    PillAndBacteriaClass pillAndBacteriaClass;
    int index = 0;  // its place in the tray, which is also its germ's place
    int ID = 0;
    engine::Ref<EndoscopicUI> curEndos;

    void SetupData(const PillAndBacteriaClass& pb, EndoscopicUI* endos);
    // Hidden in the tray until the tray pops in.
    void Init() override;
    void Ready() override;
    void Preparing() override {}

protected:
    void PlayOn(TargetTool* figure) override;
};
