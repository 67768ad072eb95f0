#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/minigames/TypeAdsMiniGame.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class Image;
class Node;
class SkeletonGraphic;
class Text;
struct TrackEntry;
}  // namespace engine
class MinigameProcessBar;

// The offer made when a mini-game is about to be lost: a pet in a speech bubble offers more time or a
// car repair (or a doubled reward) for a rewarded advert; the game is lost if the offer lapses.
class AdsMiniGamePopup : public API::UI::BaseUIMenu {
public:
    static constexpr float kOfferSeconds = 6;

    engine::Ref<engine::Button> RewardBtn;
    engine::Ref<engine::Button> Panel;
    engine::Ref<engine::Image> FillReward;
    engine::Ref<engine::Node> ChatBubble;
    engine::Ref<engine::Node> TextContent;  // the bubble's content: a picture offer, typed in by growing
    TypeAdsMiniGame typeAdsMiniGame = TypeAdsMiniGame::TimeOut;
    std::function<void()> ActionReward;
    // The offers as pictures (a child cannot read): +15 with a clock, a wrench with a car, x2 with hearts.
    engine::Ref<engine::Node> content1, content2, content3;
    bool isAnim = false;
    engine::Ref<MinigameProcessBar> minigameProcessBar;
    int countHeart = 0;
    engine::Ref<engine::SkeletonGraphic> anim;
    bool isMemoryGame = true;
    std::string nameMapDrive;

    // [0] memory game, [1] bar value, [2] hearts so far, [3] the offer, [4] reward callback, [5] track name.
    void Init(const API::UI::InitParams& initParams) override;
    void RewardBtnOnClick();
    void PanelOnClick();
    void SetupSkinPet();
    engine::TrackEntry* PlayAnimation(int trackIndex, const std::string& animName, bool IsLoop);

    // "intro", "offer", "taken", "lapsed" (the state picture's view of it).
    const char* Phase() const;

    void Awake() override;
    void Start() override;

private:
    void ShowOffer();
    void Lapse();
    void Leave(bool rewarded);
    engine::Sequence intro_;
    engine::Tween closing_;
    engine::Tween fill_;
    enum class Step { intro, offer, taken, lapsed } step_ = Step::intro;
    bool wired_ = false;
};
