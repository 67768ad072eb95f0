#pragma once
#include "game/care/BaseCareUI.h"

// Face mask: a bowl of cream for the face, a cucumber slice for each eye, a towel to wipe it all off.
class MaskUI : public BaseCareUI {
public:
    int countCucumber = 0;  // how many times the towel step has been asked for

    void SetupBowl();
    void SetupCucumber();
    // Asked for once per cucumber; only the second brings the towel.
    void SetupTowelMask();

    std::string ServiceName() const override { return "mask"; }
    std::string ScreenName() const override;

protected:
    void RegisterSteps() override;
    void FirstStep() override;
};
