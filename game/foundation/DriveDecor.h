#pragma once
#include <string>
#include <vector>

// One scenery set of the drive game, sliding with the road behind the lanes.
struct DriveDecor {
    struct Piece {
        std::string sprite;  // sprite path
        float x = 0;         // along the road, world units
        float y = 0;         // above the road's centre line, world units
        float scale = 1;
    };

    std::string name;
    std::vector<Piece> pieces;
};
