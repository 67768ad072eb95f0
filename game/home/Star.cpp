/*
 * Turns time spent held into the end of a module. Time adds up in timeCount, and reaching timeWait
 * starts a two-second spin whose end calls Complete on the containing module. callOneTime is the
 * latch between the two phases: once it is set, selecting, letting go and further holding leave
 * the scale and the count alone until Init.
 */
#include "game/home/Star.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/home/ActionModule.h"

using namespace engine;

PAWCARE_COMPONENT(Star, "Star") {
    f.template Base<TargetItem>();
    f.Field("timeWait", &Star::timeWait);
}

void Star::Init() {
    timeCount = 0;
    callOneTime = false;
    haveSelected = false;
    glow_.Kill();
    GetNode()->SetLocalScale({1, 1, 1});
    GetNode()->SetLocalEulerAngles({0, 0, 0});
}

void Star::Selected() {
    TargetItem::Selected();
    if (callOneTime) return;
    // A hand on the star makes it throb, so the child sees that holding it there does something.
    glow_.Kill();
    GetNode()->SetLocalScale({1, 1, 1});
    glow_ =
        DOScale(GetNode(), 1.15f, 0.25f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetLink(this);
}

void Star::DeSelected() {
    TargetItem::DeSelected();
    if (callOneTime) return;
    glow_.Kill();
    GetNode()->SetLocalScale({1, 1, 1});
}

// With timeWait at 2, a hold of 1.5 seconds and a later one of 0.5 start the spin, since
// DeSelected leaves timeCount as it is.
void Star::SelectedUpdate() {
    if (callOneTime) return;
    timeCount += Time::deltaTime;
    if (timeCount < timeWait) return;
    callOneTime = true;
    glow_.Kill();
    GetNode()->SetLocalScale({1, 1, 1});
    Log::Info("RotateStar");
    Ref<Star> self = this;
    DOLocalRotate(GetNode(), {0, 0, 360}, 2, RotateMode::FastBeyond360).SetLink(this).OnComplete([self] {
        if (!self) return;
        if (ActionModule* module = self->actionModuleContain.Get())
            module->Complete();
        else
            Log::Error("null ActionModuleContain");
    });
}
