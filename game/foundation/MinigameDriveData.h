#pragma once
#include <vector>

#include "game/foundation/DriveDecor.h"
#include "game/foundation/DriveTrack.h"

// The drive game's tracks and scenery (asset "DriveData"); one of each is drawn per game.
struct MinigameDriveData {
    std::vector<DriveTrack> listMap;
    std::vector<DriveDecor> listDecor;
};
