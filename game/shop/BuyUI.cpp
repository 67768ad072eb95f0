/*
 * Plays the reveal of a newly bought piece of furniture. Init prepares the gift box and a hidden
 * picture of the piece, then waits for the opening animation or a timeout. Opened swaps the box
 * for the picture, and WaitClose fades everything out and hands over to the game manager's
 * introduction of the piece. When that finishes, the gameplay screen opens and this one closes.
 */
#include "game/shop/BuyUI.h"

#include <any>

#include "engine/core/Log.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/templates/Templates.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/UIManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(BuyUI, "BuyUI") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("Panel", &BuyUI::Panel);
    f.Ref("animbox", &BuyUI::animbox);
    f.Ref("ItemParent", &BuyUI::ItemParent);
    f.Ref("particle", &BuyUI::particle);
    f.Ref("particle2", &BuyUI::particle2);
    f.Ref("glow", &BuyUI::glow);
    f.Field("openTimeout", &BuyUI::openTimeout);
}

void BuyUI::Init(const API::UI::InitParams& initParams) {
    BaseUIMenu::Init(initParams);
    const FurnitureClass* bought =
        initParams.empty() ? nullptr : std::any_cast<FurnitureClass>(&initParams[0]);
    if (!bought) {
        Log::Error("BuyUI opened without the furniture bought; closed");
        if (auto* canvas = API::UI::CanvasManager::Ins()) canvas->CloseUI(this);
        return;
    }
    furClass = *bought;
    // Clears what a previous opening may have left behind: its WaitClose routine here, then its
    // tweens and its picture below.
    StopAllRoutines();
    if (animbox) animbox->GetNode()->SetLocalScale({1, 1, 1});
    if (Panel) {
        DOTween::Kill(Panel.Get());
        Panel->SetAlpha(0.7f);
    }
    if (picture_) Node::Destroy(picture_.Get());
    picture_ = ItemParent ? Templates::Instantiate(furClass.objectUI, ItemParent.Get()) : nullptr;
    if (picture_) picture_->SetLocalScale({1, 1, 1});
    for (Node* n : {ItemParent.Get(), glow.Get()})
        if (n) {
            DOTween::Kill(n);
            n->SetLocalScale({0, 0, 1});
        }
    opened_ = false;
    // Numbers this opening. Callbacks left from an earlier one carry a lower number and do
    // nothing, so an old timeout cannot open the new box early.
    int reveal = ++reveal_;
    Ref<BuyUI> self = this;
    float wait = openTimeout;
    TrackEntry* entry = PlayAnimation(0, StaticClass::opent_giftbox, false);
    if (entry && entry->Valid()) {
        entry->Complete.Add([self, reveal](TrackEntry&) {
            if (self && self->reveal_ == reveal) self->Opened();
        });
        // The timeout counts from the end of the clip: a 2 s clip gives openTimeout + 2 s. With no
        // box or no such animation, openTimeout alone is the wait.
        wait += entry->GetAnimation()->Duration();
    }
    // The reveal never waits for ever on a box that does not open.
    CallLater(wait, [self, reveal] {
        if (self && self->reveal_ == reveal) self->Opened();
    });
}

void BuyUI::Opened() {
    // The animation's end and the timeout both lead here, and the first one wins.
    if (opened_) return;
    opened_ = true;
    for (auto* burst : {particle.Get(), particle2.Get()})
        if (burst) burst->Play();
    // Hidden by scale, not deactivated; Init sets it back to 1.
    if (animbox) animbox->GetNode()->SetLocalScale({0, 0, 1});
    PlayAnimation(0, StaticClass::idle_giftbox, false);
    if (ItemParent) DOScale(ItemParent.Get(), 1.f, 0.5f).SetEase(Ease::OutBack);
    if (glow) DOScale(glow.Get(), 1.f, 0.2f).SetDelay(0.2f);
    StartRoutine(WaitClose());
}

Routine BuyUI::WaitClose() {
    co_await WaitSeconds{2.f};
    // SetTarget ties the fade to the panel, which lets DOTween::Kill in Init stop it if the popup
    // opens again.
    if (Image* dim = Panel.Get())
        DOTween::To(
            this, [dim] { return dim->Alpha(); }, [dim](float a) { dim->SetAlpha(a); }, 0.f, 0.5f)
            .SetTarget(dim);
    // The picture goes as the camera sets off towards the piece itself.
    for (Node* n : {ItemParent.Get(), glow.Get()})
        if (n) DOScale(n, 0.f, 0.4f).SetEase(Ease::InBack);
    GameManager* gm = GameManager::Ins();
    Ref<BuyUI> self = this;
    // The gameplay screen and the swipe check do not depend on this popup still existing; only the
    // last step needs self.
    auto finish = [self] {
        auto* canvas = API::UI::CanvasManager::Ins();
        if (canvas) canvas->OpenUI(StaticClass::GamePlayUI, {false, false, 0.1f}, 99, true);
        if (UIManager* hub = UIManager::Ins()) hub->AcCheckSwipe.Invoke();
        if (self && canvas) canvas->CloseUI(self.Get());
    };
    if (gm)
        gm->IntroFurniture(furClass, finish);
    else
        finish();
}

// Returns null when the box or the named animation is missing, so callers must check before using
// the entry.
TrackEntry* BuyUI::PlayAnimation(int trackIndex, const std::string& animName, bool isLoop) {
    if (!animbox || !animbox->FindAnimation(animName)) return nullptr;
    return animbox->SetAnimation(trackIndex, animName, isLoop);
}
