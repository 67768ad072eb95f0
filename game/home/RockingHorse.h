#pragma once
#include "game/home/Furniture.h"

// Rocks a pet from the first second to the fifth, then lets it jump off: the horse four degrees a
// swing of one second; a spring toy wider and quicker.
class RockingHorse : public Furniture {
public:
    float rockAngle = 4;  // degrees each way
    float rockSwing = 1;  // seconds from one side to the other

    void Used(engine::Node* obj) override;
};
