#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/home/ActionModule.h"

namespace engine {
class Node;
}

// A step where the child rubs with the module's first item (it draws as it moves) until every target
// is rubbed clean. The item slides in from its rest point to its play point, and back when all are done.
//
// A target counts as done once doneShare of its area has been drawn over: its rectangle (its UI
// rectangle, else its box collider) is split into gridSize x gridSize cells, and a cell is drawn over
// when the item's point passes within drawRadius of its centre.
class MaskMode : public ActionModule {
public:
    int count = 0;                               // targets done so far
    std::vector<engine::Ref<engine::Node>> Pos;  // [0] the item's rest point, [1] its play point
    engine::Ref<engine::Node> BaseObject;        // what is rubbed, shown while the step plays
    float doneShare = 0.6f;
    float drawRadius = 0.35f;  // world units
    int gridSize = 8;
    float moveTime = 1;  // seconds the item takes between its two points

    void Init() override;
    // One more target done; the step ends with the last one, once.
    void Complete() override;
    std::string Unplayable() const override;

    // How much of target i has been drawn over, 0 to 1.
    float Share(size_t i) const;
    bool TargetDone(size_t i) const { return i < covers_.size() && covers_[i].done; }

    void Update() override;

private:
    struct Cover {
        engine::Vec2 min, max;
        std::vector<uint8_t> cells;
        int drawn = 0;
        bool done = false;
    };
    void MeasureTargets();
    void Paint(engine::Vec2 from, engine::Vec2 to);
    void PaintAt(engine::Vec2 p);
    void ShowProgress(size_t i);
    std::vector<Cover> covers_;
    bool finished_ = false;
    bool hasLast_ = false;
    engine::Vec2 last_;
};
