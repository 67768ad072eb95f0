#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/foundation/PadClass.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine
class CharacterHandUI;

// One design button of the paw's side panel: tapped, it closes the panel, lays its design on the pads
// and offers the jar in its colour.
class PadItem : public engine::Component {
public:
    engine::Ref<CharacterHandUI> charHandUI;
    engine::Ref<engine::Button> Btn;
    engine::Ref<engine::Image> Img;
    std::vector<std::shared_ptr<engine::Sprite>> sprPad;  // the design's picture for each pad
    PadClass thisPad;

    void Setup(const PadClass& padClass, CharacterHandUI* charhandui);
    void BtnOnClick();

    void Awake() override;

private:
    bool wired_ = false;
};
