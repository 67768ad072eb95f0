#pragma once
#include "game/foundation/Singleton.h"

// The pets' manager. For now it holds the request counter switch that the screen manager turns off
// when the HUD closes; the pets themselves arrive with the living room.
class CharacterManager : public Singleton<CharacterManager> {
public:
    bool isCounting = false;  // the request timer runs only while set
};
