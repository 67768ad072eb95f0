#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

// The drive game's endless background: tiles of one seamless picture shifted by a running offset (the
// share of a tile's width scrolled so far), on the game clock.
class LoopingBG : public engine::Component {
public:
    float scrollSpeed = 0.5f;
    float offset = 0;
    float tileWidth = 1920;                      // template setting: canvas units of one tile
    std::vector<engine::Ref<engine::Node>> mat;  // the tiles, side by side
    bool isStart = false;

    void LateUpdate() override;
    // Places the tiles for the offset.
    void Apply();
};
