#pragma once
#include "engine/core/Component.h"

// A coin that pays one coin as it sets off and flies to the HUD's coin bar, which counts it on arrival.
class CoinsEffect : public engine::Component {
public:
    // Scatters a little first, then swoops in.
    void PlayEffect();
    void ForcePlayEffect();

private:
    void Land();
};
