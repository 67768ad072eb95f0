#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine
class AnimPopup;
class CharacterUI;

// The snack demonstration: a hand carries a snack from the table to the pet, which eats it; a candy
// drops and, tapped, turns into coins. It loops until closed. The close button comes after 4.5 s, or
// at once on the first tap anywhere; the tap after that closes.
class TutPopcornPopup : public API::UI::BaseUIMenu {
public:
    engine::Ref<AnimPopup> Anim;
    engine::Ref<engine::Button> CloseBtn, TableBtn, PanelBtn;
    engine::Ref<engine::Image> Hand;
    engine::Ref<CharacterUI> CharAnim;
    engine::Ref<engine::Node> Popcorn, Candy, EffectAddCoins;
    engine::Sequence curTween;
    bool enableClose = false;
    engine::Ref<engine::Image> ItemImage;                      // the snack the hand carries
    std::vector<std::shared_ptr<engine::Sprite>> spriteImage;  // template setting: one per snack
    int index = 0;                                             // 0 popcorn, 1 milkshake, 2 icecream
    std::vector<std::string> nameAnim;  // template setting: the pet's eating animation per snack

    // The first parameter is the snack's index.
    void Init(const API::UI::InitParams& initParams) override;
    void CloseBtnOnClick();

    void Start() override;
    void Awake() override;
    // The "snackLesson" section of the state picture.
    nlohmann::json Picture() const;

private:
    void ShowCloseBtn();
    void ResetObjects();
    void PlayDemonstration();
    engine::Routine WaitCloseBtn();
    bool wired_ = false;
    bool closing_ = false;
    int loops_ = 0;  // demonstrations played to their end
    engine::RoutineHandle closeWait_;
};
