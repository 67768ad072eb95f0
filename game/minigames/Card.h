#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/minigames/StatusCard.h"

namespace engine {
class Button;
class Image;
class Node;
class Sprite;
}  // namespace engine
class GameMemoryUI;

// One memory card: a back and a front that flip by squashing sideways, a hint blink on its back, and
// the flight off the board once its twin is found.
class Card : public engine::Component {
public:
    engine::Ref<GameMemoryUI> gameMemoryUI;
    engine::Ref<engine::Button> card;
    engine::Ref<engine::Node> cardBack, cardFront;
    engine::Ref<engine::Image> imageCard;
    engine::Vec3 ScaleEffect{1.1f, 1.1f, 1};  // template setting: the squash step of a flip
    StatusCard status = StatusCard::FaceDown;
    int idCard = 0;
    bool isAnim = false;
    engine::Tween tweenHint;

    void InitSetup(int idcard, std::shared_ptr<engine::Sprite> sprCard, GameMemoryUI* gm);
    void CardBtnOnClick();
    void ChangeState(StatusCard s, std::function<void()> finish = {});
    void ClaimCard(engine::Node* slotPos, std::function<void()> finish);
    void Hint();

    void Start() override;

private:
    bool wired_ = false;
};
