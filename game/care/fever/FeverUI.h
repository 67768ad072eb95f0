#pragma once
#include "game/care/BaseCareUI.h"

// Fever care: the pet walks in, the child takes its temperature with the thermometer, then cools it
// with a sticker.
class FeverUI : public BaseCareUI {
public:
    void SetupMeasureTemperature();
    void SetupFeverReducerPaste();

    std::string ServiceName() const override { return "fever"; }
    std::string ScreenName() const override;

protected:
    void RegisterSteps() override;
    void FirstStep() override { SetupMeasureTemperature(); }
};
