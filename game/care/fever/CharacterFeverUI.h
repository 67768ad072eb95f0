#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/care/TargetTool.h"

namespace engine {
class Node;
}  // namespace engine
class ThermometerToolUI;

// The feverish pet: it holds the thermometer while the column rises, then takes the cooling sticker.
class CharacterFeverUI : public TargetTool {
public:
    std::vector<engine::Ref<engine::Node>> pathPos;   // [0] thermometer held, [1] thermometer at rest
    std::vector<engine::Ref<engine::Node>> pathPos1;  // [0] sticker applied, [1] where it ends and fades
    engine::Ref<ThermometerToolUI> therToolUI;

    void PlayWithThermometer(engine::Node* thermometer, ThermometerToolUI* therTool);
    void PlayWithAntipyreticStickers(engine::Node* antipyreticStickers);

private:
    engine::Node* PathNode(const std::vector<engine::Ref<engine::Node>>& path, size_t i) const;
};
