#pragma once
#include "engine/core/Component.h"

// Advert requests for controls (buttons in test and debug screens).
class Home : public engine::Component {
public:
    void ShowInter();
    void ShowReward();
    void ShowBanner();
    void HideBanner();
};
