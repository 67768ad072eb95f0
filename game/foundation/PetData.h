#pragma once
#include <vector>

#include "game/foundation/PetClass.h"

// The pets of the club in club order. Entries 0, 2 and 4 are used by index (memory game offer, debug
// panel, drive game car).
struct PetData {
    std::vector<PetClass> listPet;
};
