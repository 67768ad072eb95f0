#pragma once
#include "game/care/BaseCareUI.h"

// Treatment: the pet has a sore; the child squeezes ointment onto it with the tube, then covers it with
// a bandage.
class TreatmentUI : public BaseCareUI {
public:
    void SetupApplyMedicine();
    void SetupApplyBandage();

    std::string ServiceName() const override { return "treament"; }
    std::string ScreenName() const override;

protected:
    void RegisterSteps() override;
    void FirstStep() override { SetupApplyMedicine(); }
};
