#pragma once
#include "game/home/Furniture.h"

namespace engine {
class SpriteRenderer;
}
class Timer;

// Lets a pet sleep for `second` seconds under a shrinking bar and a countdown.
class Seat : public Furniture {
public:
    engine::Ref<Timer> timer;
    engine::Ref<engine::SpriteRenderer> timeBar;
    int second = 10;
    float sizeX = 1, sizeY = 1;

    void Init() override;
    void Used(engine::Node* obj) override;
};
