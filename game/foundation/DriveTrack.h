#pragma once
#include <string>
#include <vector>

#include "game/foundation/TypeObject.h"

// One track of the drive game: what the track template holds, as data. Distances are world units along
// the road from the track's origin; the road slides left at 2 units a second.
struct DriveTrack {
    struct RoadObject {
        TypeObject typeObject = TypeObject::Obstacle;
        int lane = 1;        // 0 bottom, 1 middle, 2 top
        float x = 0;         // along the road
        std::string sprite;  // sprite path
    };

    std::string nameMap;  // the track's name; part of an analytics event name
    float startX = 0;     // where progress starts counting (the start marker)
    float finishX = 0;    // the finish line marker
    std::vector<RoadObject> objects;
};
