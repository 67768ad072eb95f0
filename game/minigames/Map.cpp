/*
 * Measures a drive track as the straight distance between its two markers, ignoring z and giving 0
 * when either is unset.
 */
#include "game/minigames/Map.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(Map, "Map") {
    f.Ref("startPos", &Map::startPos);
    f.Ref("finishPos", &Map::finishPos);
    f.Field("nameMap", &Map::nameMap);
}

float Map::GetDistance() const {
    if (!startPos || !finishPos) return 0;
    engine::Vec3 a = startPos->Position(), b = finishPos->Position();
    return std::hypot(b.x - a.x, b.y - a.y);
}
