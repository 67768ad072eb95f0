#pragma once
#include "game/care/InteractiveObjectUI.h"

// The cooling sticker: pressed onto the pet, it cools the fever and fades away.
class AntipyreticStickersToolUI : public InteractiveObjectUI {
public:
    // Fades the sticker out, then completes the service.
    void Complete() override;

protected:
    void PlayOn(TargetTool* figure) override;
};
