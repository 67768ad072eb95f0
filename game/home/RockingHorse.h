#pragma once
#include "game/home/Furniture.h"

// Rocks a pet for six seconds.
class RockingHorse : public Furniture {
public:
    void Used(engine::Node* obj) override;
};
