#pragma once
#include "game/care/InteractiveObjectUI.h"

// A cucumber slice for one eye; the two are offered together, in either order.
class CucumberTool : public InteractiveObjectUI {
public:
    // Asks for the towel step (which comes after the second slice).
    void Complete() override;

protected:
    void PlayOn(TargetTool* figure) override;
};
