/*
 * Pops the box in, plays its opening on request, then runs the purchase's callback, brings the
 * screen back and destroys the box. Setup comes first, since it stores that callback and fetches
 * the effect the opening plays. AutoOpent starts both the animation and a time limit; either one
 * leads to Opened, where a flag lets only the first through. A tap goes to OpentBox, which touches
 * nothing but the scale and the analytics.
 */
#include "game/home/GiftBox.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/StaticClass.h"
#include "game/home/ParticleEffect.h"
#include "game/home/PoolController.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"
#include "game/screens/TransitionGUI.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_COMPONENT(GiftBox, "GiftBox") {
    f.Ref("boxCol2D", &GiftBox::boxCol2D);
    f.Ref("trans", &GiftBox::trans);
    f.Ref("anim", &GiftBox::anim);
    f.Field("openTimeout", &GiftBox::openTimeout);
}

void GiftBox::Setup(std::function<void()> finish) {
    actionFinish = std::move(finish);
    Node* node = GetNode();
    DOTween::Kill(node);
    node->SetLocalScale({0, 0, 0});
    DOScale(node, 1.f, 0.3f).SetEase(Ease::InBack);
    PlayAnimation(0, StaticClass::idle_giftbox, true);
    if (PoolController* pools = PoolController::Ins()) {
        // The effect is taken and placed now but not played until Opened.
        par = pools->GetParticleEffect();
        if (par) par->GetNode()->SetPosition(trans ? trans->Position() : node->Position());
    }
}

void GiftBox::AutoOpent() {
    // A repeated call would restart the animation and add a second timer.
    if (opening_) return;
    opening_ = true;
    TrackEntry* entry = PlayAnimation(0, StaticClass::opent_giftbox, false);
    // Opened destroys the box, so the later of the two callbacks below must check that it still
    // exists.
    Ref<GiftBox> self = this;
    float wait = openTimeout;
    if (entry && entry->Valid()) {
        entry->Complete.Add([self](TrackEntry&) {
            if (self) self->Opened();
        });
        // A 1.5 second animation with the default timeout gives 3.5 seconds; without an animation
        // the wait is 2.
        wait += entry->GetAnimation()->Duration();
    }
    CallLater(wait, [self] {
        if (self) self->Opened();
    });
}

void GiftBox::Opened() {
    if (opened_) return;
    opened_ = true;
    if (par) par->PlayEffect();
    if (actionFinish) actionFinish();
    // Compared with this first, so that a different box set as current, even by the callback
    // above, is not cleared.
    if (GameManager* gm = GameManager::Ins(); gm && gm->curGiftBox.Get() == this) gm->curGiftBox.Reset();
    if (auto* canvas = API::UI::CanvasManager::Ins())
        canvas->OpenUI(StaticClass::GamePlayUI, {false, false, 0.1f}, 99, true);
    if (TransitionGUI* cover = TransitionGUI::Ins()) cover->UnHideScreen();
    // The box has done its work; the room keeps no empty boxes.
    Node::Destroy(GetNode());
}

void GiftBox::OpentBox() {
    Node* t = trans ? trans.Get() : GetNode();
    // A quick second tap stops the running wobble and starts again from scale one, so
    // half-finished squashes do not build up.
    squash_.Kill();
    DOTween::Kill(t);
    t->SetLocalScale({1, 1, 1});
    // Five steps of 0.1 seconds swap wide for tall with a shrinking swing, ending at exactly one
    // after 0.5 seconds.
    squash_ = DOTween::Sequence(this)
                  .Insert(0.0f, DOScale(t, Vec3{1.2f, 0.8f, 1}, 0.1f))
                  .Insert(0.1f, DOScale(t, Vec3{0.8f, 1.2f, 1}, 0.1f))
                  .Insert(0.2f, DOScale(t, Vec3{1.1f, 0.9f, 1}, 0.1f))
                  .Insert(0.3f, DOScale(t, Vec3{0.9f, 1.1f, 1}, 0.1f))
                  .Insert(0.4f, DOScale(t, Vec3{1, 1, 1}, 0.1f));
    if (HandleAnalytics* analytics = HandleAnalytics::Instance()) analytics->LogEventWithString("click_gift");
}

TrackEntry* GiftBox::PlayAnimation(int trackIndex, const std::string& animName, bool isLoop) {
    // Null means there is no skeleton or no such animation, so callers must test the result before
    // using it.
    if (!anim || !anim->FindAnimation(animName)) return nullptr;
    return anim->SetAnimation(trackIndex, animName, isLoop);
}
