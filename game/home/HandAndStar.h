#pragma once
#include "game/home/ActionModule.h"

// A step where the child holds the hand over a star until the star spins.
class HandAndStar : public ActionModule {
public:
    void Init() override;
    // Moves the level on, once per play of the step however many stars finish.
    void Complete() override;

private:
    bool done_ = false;
};
