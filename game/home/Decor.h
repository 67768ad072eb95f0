#pragma once
#include "game/home/Furniture.h"

// A decoration: it pops in and answers a finger like the rest, but has no glow and never takes a pet,
// since it could not give one back.
class Decor : public Furniture {
public:
    void Used(engine::Node*) override {}
};
