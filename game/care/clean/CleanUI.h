#pragma once
#include "game/care/BaseCareUI.h"

// Bath: a brush scrubs the dirt off the pet, a shower rinses it, a towel rubs it dry.
class CleanUI : public BaseCareUI {
public:
    void SetupBrushTheTrash();
    void SetupTakeAShower();
    void SetupDry();

    std::string ServiceName() const override { return "clean"; }
    std::string ScreenName() const override;

protected:
    void RegisterSteps() override;
    void FirstStep() override { SetupBrushTheTrash(); }
    // "dirt": the spots still showing.
    void AddToPicture(nlohmann::json& care) const override;
};
