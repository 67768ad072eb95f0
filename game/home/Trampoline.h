#pragma once
#include "game/home/Furniture.h"

// Bounces a pet three times, sometimes with a somersault.
class Trampoline : public Furniture {
public:
    engine::Ref<engine::Node> TrampolineImage;

    void Used(engine::Node* obj) override;
};
