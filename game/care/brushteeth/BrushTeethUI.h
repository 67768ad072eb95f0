#pragma once
#include "game/care/BaseCareUI.h"

// Tooth brushing: the child hands the pet its toothbrush and the pet brushes, foaming at the mouth; then
// a towel wipes the foam away.
class BrushTeethUI : public BaseCareUI {
public:
    void SetupBrushTeeth();
    void SetupTowelTweeth();

    std::string ServiceName() const override { return "brushteeth"; }
    std::string ScreenName() const override;

protected:
    void RegisterSteps() override;
    void FirstStep() override { SetupBrushTeeth(); }
};
