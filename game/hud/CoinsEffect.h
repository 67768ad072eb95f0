#pragma once
#include "engine/core/Component.h"

// A coin that flies to the HUD's coin bar and pays one coin when it arrives.
class CoinsEffect : public engine::Component {
public:
    // Scatters a little first, then swoops in.
    void PlayEffect();
    void ForcePlayEffect();

private:
    void Land();
};
