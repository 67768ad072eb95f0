/*
 * Scrolls a row of tiles left once isStart is set. LateUpdate advances the offset, counted in tile
 * widths, and Apply turns its fractional part into positions.
 */
#include "game/minigames/LoopingBG.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(LoopingBG, "LoopingBG") {
    f.Field("scrollSpeed", &LoopingBG::scrollSpeed);
    f.Field("tileWidth", &LoopingBG::tileWidth);
    f.Array("mat", &LoopingBG::mat);
}

void LoopingBG::LateUpdate() {
    if (!isStart) return;
    offset += engine::Time::deltaTime * scrollSpeed / 10;
    Apply();
}

void LoopingBG::Apply() {
    // An offset of 1.25 with 1920 wide tiles shifts the row by 480, putting the first tile at -480
    // and the second at 1440.
    float shift = (offset - std::floor(offset)) * tileWidth;
    for (size_t i = 0; i < mat.size(); ++i)
        if (mat[i]) {
            engine::Vec3 p = mat[i]->LocalPosition();
            mat[i]->SetLocalPosition({static_cast<float>(i) * tileWidth - shift, p.y, p.z});
        }
}
