/*
 * Plays a looping demonstration of feeding a pet a snack and collecting the reward, and decides
 * when the popup may be closed. Init picks the snack and the pet's look, resets the scene and
 * lifts the curtain; once the opening animation is over, the demonstration and the wait for the
 * close button start together. PlayDemonstration builds one timed sequence and calls itself again
 * when it completes, with ResetObjects restoring the starting picture before each pass. Taps and
 * the timed wait share enableClose, so whichever comes first reveals the button.
 */
#include "game/guidance/TutPopcornPopup.h"

#include <any>

#include "engine/core/Log.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/CharacterUI.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/home/CharacterManager.h"
#include "game/hud/AnimPopup.h"
#include "game/pets/Character.h"
#include "game/screens/TransitionGUI.h"

using namespace engine;

// curTween, enableClose and index are left out because they are state of a running popup, not
// template settings.
PAWCARE_COMPONENT(TutPopcornPopup, "TutPopcornPopup") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("Anim", &TutPopcornPopup::Anim);
    f.Ref("CloseBtn", &TutPopcornPopup::CloseBtn);
    f.Ref("TableBtn", &TutPopcornPopup::TableBtn);
    f.Ref("PanelBtn", &TutPopcornPopup::PanelBtn);
    f.Ref("Hand", &TutPopcornPopup::Hand);
    f.Ref("CharAnim", &TutPopcornPopup::CharAnim);
    f.Ref("Popcorn", &TutPopcornPopup::Popcorn);
    f.Ref("Candy", &TutPopcornPopup::Candy);
    f.Ref("EffectAddCoins", &TutPopcornPopup::EffectAddCoins);
    f.Ref("ItemImage", &TutPopcornPopup::ItemImage);
    f.Array("spriteImage", &TutPopcornPopup::spriteImage);
    f.Array("nameAnim", &TutPopcornPopup::nameAnim);
}

namespace {

// The demonstration's fades use the tweening library's default ease, like the rest of its timeline.
Tween Fade(Image* image, float alpha, float seconds) {
    return CarePlay::Fade(image, alpha, seconds).SetEase(DOTween::defaultEase);
}

// Shared by the snack and the hand, so the hand fades in right on top of what it is about to
// carry.
const Vec3 kSnackPlace{400, 240, 0};
// Where the candy lands, the hand taps and the coins appear; the three steps stay aligned only
// while they use the same place.
const Vec3 kCoinPlace{330, -130, 0};

}  // namespace

void TutPopcornPopup::Awake() {
    StatePicture::AddSection(
        "snackLesson", [this] { return Picture(); }, this);
}

// Init calls this itself so the buttons work however early the popup opens; wired_ keeps a second
// call from adding the handlers twice, which would make one tap count as two.
void TutPopcornPopup::Start() {
    if (wired_) return;
    wired_ = true;
    for (Button* b : {CloseBtn.Get(), PanelBtn.Get(), TableBtn.Get()})
        if (b) b->onClick.Add(this, [this] { CloseBtnOnClick(); });
}

void TutPopcornPopup::Init(const API::UI::InitParams& initParams) {
    Start();
    closing_ = false;
    loops_ = 0;
    index = 0;
    // The pointer form of any_cast gives null for another type instead of throwing, so a parameter
    // that is not an int leaves the first snack chosen.
    if (!initParams.empty())
        if (auto* i = std::any_cast<int>(&initParams[0])) index = *i;
    // With three sprites, 0 to 2 are accepted, while 3 or -1 falls back to 0. An empty list also
    // ends at 0, but without the warning.
    if (index < 0 || index >= static_cast<int>(spriteImage.size())) {
        if (!spriteImage.empty()) Log::Warning("TutPopcornPopup: no snack {}, showing the first", index);
        index = 0;
    }
    // The range is tested again because index 0 is still out of range when the template lists no
    // sprites.
    if (ItemImage && index < static_cast<int>(spriteImage.size())) {
        ItemImage->sprite = spriteImage[static_cast<size_t>(index)];
        ItemImage->SetNativeSize();
    }
    // The pet of the demonstration is the player's first, or the club's first kind.
    if (CharAnim) {
        // These literals are the last resort: the first pet's own skin wins, then the first kind
        // in the static data.
        PetSkinSave skin{"Coco", "pad_0"};
        CharacterManager* pets = CharacterManager::Ins();
        if (pets && !pets->listCharacter.empty() && pets->listCharacter.front() &&
            pets->listCharacter.front()->petSkinSave)
            skin = *pets->listCharacter.front()->petSkinSave;
        else if (StaticDataManager* data = StaticDataManager::Ins(); data && !data->petData.listPet.empty())
            skin = data->petData.listPet.front().skin;
        CharAnim->SetUpSkin(skin);
    }
    // The pieces are put in place before the curtain lifts, so leftovers of an earlier showing are
    // not seen.
    ResetObjects();
    if (TransitionGUI* curtain = TransitionGUI::Ins()) curtain->UnHideScreen();
    Ref<TutPopcornPopup> self = this;
    // Runs after the opening animation, or at once without one, so the 4.5 seconds count from the
    // start of the demonstration. An older wait is stopped first, or reopening could reveal the
    // button too early.
    auto begin = [self] {
        if (!self) return;
        self->PlayDemonstration();
        self->closeWait_.Stop();
        self->closeWait_ = self->StartRoutine(self->WaitCloseBtn());
    };
    if (Anim)
        Anim->OpentAnim(begin);
    else
        begin();
    // Written on opening, so a lesson left halfway still counts as opened.
    if (DynamicDataManager* save = DynamicDataManager::Ins()) save->SaveDataPrefs("firstopenttutpopcorn", 1);
    if (CloseBtn) CloseBtn->GetNode()->SetActive(false);
    enableClose = false;
}

Routine TutPopcornPopup::WaitCloseBtn() {
    co_await WaitSeconds{4.5f};
    if (enableClose) co_return;  // a tap brought it already
    enableClose = true;
    ShowCloseBtn();
}

// The button grows from nothing to full size in half a second; OutBack carries it slightly past
// full size before it settles.
void TutPopcornPopup::ShowCloseBtn() {
    if (!CloseBtn) return;
    Node* btn = CloseBtn->GetNode();
    btn->SetActive(true);
    btn->SetLocalScale({0, 0, 0});
    DOScale(btn, 1.f, 0.5f).SetEase(Ease::OutBack);
}

void TutPopcornPopup::CloseBtnOnClick() {
    // Taps during the opening or closing animation are dropped, so they neither reveal the button
    // early nor start a second exit.
    if (closing_ || (Anim && Anim->isAnimPlaying)) return;
    if (!enableClose) {
        // The first tap takes over from WaitCloseBtn, which is stopped so it cannot restart the
        // button's growth.
        enableClose = true;
        closeWait_.Stop();
        ShowCloseBtn();
        return;
    }
    // Stays set until the next Init.
    closing_ = true;
    closeWait_.Stop();
    Ref<TutPopcornPopup> self = this;
    // The sequence is killed before the reset; left alive, it would go on moving the pieces and
    // complete into another pass.
    AnimPopup::ExitAndClose(Anim.Get(), this, [self] {
        if (!self) return;
        self->curTween.Kill();
        self->ResetObjects();
    });
}

// Restores the first frame of the demonstration. Tweens on each piece are killed before its values
// are set, because a live tween would overwrite them on its next step.
void TutPopcornPopup::ResetObjects() {
    if (CharAnim) {
        CharAnim->GetNode()->SetLocalPosition({0, 10, 0});
        CharAnim->PlayAnimation(0, StaticClass::idle, true);
    }
    if (Popcorn) {
        DOTween::Kill(Popcorn.Get());
        Popcorn->SetLocalPosition(kSnackPlace);
        Popcorn->SetLocalScale({1, 1, 1});
    }
    if (Candy) {
        DOTween::Kill(Candy.Get());
        Candy->SetLocalPosition({0, 120, 0});
        Candy->SetLocalScale({0, 0, 0});
    }
    if (Hand) {
        // The hand is a tween target twice: its node for moving and scaling, its image for fading.
        DOTween::Kill(Hand->GetNode());
        DOTween::Kill(Hand.Get());
        Hand->GetNode()->SetLocalPosition(kSnackPlace);
        Hand->GetNode()->SetLocalScale({1, 1, 1});
        Hand->SetAlpha(0);
    }
    if (Node* fx = EffectAddCoins.Get()) {
        DOTween::Kill(fx);
        fx->SetLocalPosition(kCoinPlace);
        fx->SetLocalScale({0, 0, 0});
        std::vector<Image*> images;
        fx->GetComponentsInChildren<Image>(images, true);
        // The previous pass faded these images to 0, and without full alpha the coins would stay
        // invisible in the next one.
        for (Image* img : images) {
            DOTween::Kill(img);
            img->SetAlpha(1);
        }
    }
}

void TutPopcornPopup::PlayDemonstration() {
    curTween.Kill();
    ResetObjects();
    // Without the pieces no sequence is built and nothing loops, but the close button still works.
    if (!Hand || !Popcorn || !Candy || !EffectAddCoins || !CharAnim) {
        Log::Error("TutPopcornPopup: the demonstration's pieces are missing from its template");
        return;
    }
    Node* hand = Hand->GetNode();
    Node* snack = Popcorn.Get();
    Node* candy = Candy.Get();
    Node* fx = EffectAddCoins.Get();
    // Read after the reset, so it is the pet's resting place. It is a local position used as the
    // goal for hand and snack, which therefore need the same parent space as the pet.
    Vec3 pet = CharAnim->GetNode()->LocalPosition();
    Ref<TutPopcornPopup> self = this;
    // The delay applies to each pass. The last tweens run from 6 to 7 seconds, so a pass takes
    // about 8 seconds with it.
    Sequence seq = DOTween::Sequence(this).SetTarget(this).SetDelay(1);
    seq.Insert(0, Fade(Hand.Get(), 1, 0.3f));
    seq.Insert(0.4f, DOScale(hand, 0.9f, 0.3f));
    // Hand and snack share start, goal and duration, which makes the snack look carried without
    // being attached.
    seq.Insert(1, DOLocalMove(hand, pet, 0.7f));
    seq.Insert(1, DOLocalMove(snack, pet, 0.7f));
    seq.Insert(1.8f, DOScale(hand, 1.f, 0.3f));
    seq.Insert(1.8f, Fade(Hand.Get(), 0, 0.3f));
    seq.InsertCallback(1.8f, [self] {
        if (!self) return;
        self->Popcorn->SetLocalScale({0, 0, 0});
        if (self->CharAnim) {
            size_t i = static_cast<size_t>(self->index);
            // nameAnim may be shorter than spriteImage; a snack without an eating animation leaves
            // the pet in its idle loop.
            std::string eat = i < self->nameAnim.size() ? self->nameAnim[i] : std::string();
            Ref<CharacterUI> pet = self->CharAnim;
            if (!eat.empty())
                pet->PlayThen(0, eat, [pet] {
                    if (pet) pet->PlayAnimation(0, StaticClass::idle, true);
                });
        }
        self->Popcorn->SetLocalPosition(kSnackPlace);
        self->Popcorn->SetLocalScale({1, 1, 1});
    });
    // Three seconds after the snack arrives, which leaves the pet time to eat before the reward
    // drops.
    seq.Insert(4.8f, DOScale(candy, 1.f, 0.1f));
    seq.Insert(4.8f, DOLocalJump(candy, kCoinPlace, 10, 1, 0.3f));
    // The hand has been transparent since 2.1 seconds, so its jump from the pet to the candy is
    // not seen.
    seq.InsertCallback(5.4f, [self] {
        if (self && self->Hand) self->Hand->GetNode()->SetLocalPosition(kCoinPlace);
    });
    seq.Insert(5.4f, Fade(Hand.Get(), 1, 0.3f));
    seq.Insert(5.9f, DOScale(hand, 0.9f, 0.1f));
    seq.Insert(6, DOScale(candy, 0.f, 0.1f));
    // Ends the hand's press, begun at 5.9: the candy shrinks away just as the coins appear, then
    // rise from -130 to 30 while fading.
    seq.InsertCallback(6, [self] {
        if (self && self->EffectAddCoins) self->EffectAddCoins->SetLocalScale({1, 1, 1});
    });
    seq.Insert(6, DOLocalMove(fx, {330, 30, 0}, 1));
    std::vector<Image*> coins;
    fx->GetComponentsInChildren<Image>(coins, true);
    for (Image* img : coins) seq.Insert(6, Fade(img, 0, 1));
    seq.Insert(6.1f, DOScale(hand, 1.f, 0.1f));
    seq.Insert(6.2f, Fade(Hand.Get(), 0, 0.3f));
    // A fresh pass is built instead of looping the sequence, because the callbacks change places
    // and scales that only ResetObjects puts back.
    seq.OnComplete([self] {
        if (!self) return;
        self->loops_++;
        self->PlayDemonstration();
    });
    curTween = seq;
}

nlohmann::json TutPopcornPopup::Picture() const {
    bool shown = GetNode()->ActiveInHierarchy();
    return {{"open", shown},
            {"index", index},
            {"enableClose", enableClose},
            {"closeShown", CloseBtn && CloseBtn->GetNode()->ActiveInHierarchy()},
            {"loops", loops_}};
}
