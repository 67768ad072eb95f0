#pragma once
#include "game/home/ActivityPiece.h"

// A draggable piece of a step-by-step activity, moved by GameControl.
class Item : public ActivityPiece {
public:
    bool isEnableControl = true;
};
