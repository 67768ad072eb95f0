#pragma once
#include <functional>

#include "engine/core/Component.h"

// A bought pet's gift box waiting in the room. The box's animation and opening arrive with the pet
// club; the curtain already hands taps over to it.
class GiftBox : public engine::Component {
public:
    std::function<void()> acFinish;
    bool opened = false;

    // Opens the box once: runs what the purchase asked for when it opens.
    void OpentBox();
};
