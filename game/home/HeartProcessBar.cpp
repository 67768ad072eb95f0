/*
 * Shows a round's three hearts and a bar that drains with time, and remembers which hearts were
 * kept. For a live round SetupHeartProcess fills everything and listens for lost hearts,
 * PlayHeartProcess starts the drain, RemoveHeart takes hearts away and CalculateResult plays the
 * closing stamps. Setting skips all that and shows a given result at once. Both ways in call
 * ResetHearts first and ApplyHack last, because the reset puts the hearts' alpha to 1 and would
 * undo the other.
 */
#include "game/home/HeartProcessBar.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/foundation/UIManager.h"
#include "game/screens/HackManager.h"

using namespace engine;

PAWCARE_COMPONENT(HeartProcessBar, "HeartProcessBar") {
    f.Array("heartStack", &HeartProcessBar::heartStack);
    f.Ref("FillImg", &HeartProcessBar::FillImg);
    f.Ref("FrameImg", &HeartProcessBar::FrameImg);
}

void HeartProcessBar::Awake() {
    // An empty slot still stores a zero vector, which keeps the positions at the same indexes as
    // heartStack.
    for (auto& heart : heartStack)
        restPositions_.push_back(heart ? heart->GetNode()->LocalPosition() : Vec3{});
}

void HeartProcessBar::ResetHearts() {
    // Stops a stamp sequence left from an earlier result, together with its pending finish call.
    stamp_.Kill();
    for (size_t i = 0; i < heartStack.size(); ++i) {
        Image* heart = heartStack[i].Get();
        if (!heart) continue;
        // The fade targets the image while the drop and the stamp target its node, so both need
        // killing before the values are restored.
        DOTween::Kill(heart);
        DOTween::Kill(heart->GetNode());
        heart->SetAlpha(1);
        heart->GetNode()->SetLocalScale({1, 1, 1});
        if (i < restPositions_.size()) heart->GetNode()->SetLocalPosition(restPositions_[i]);
    }
}

void HeartProcessBar::SetupHeartProcess(float time) {
    timeCount = time;
    countHeart = 3;
    result = {true, true, true};
    ResetHearts();
    for (auto& heart : heartStack)
        if (heart) heart->GetNode()->SetActive(true);
    if (UIManager* hub = UIManager::Ins()) {
        Ref<HeartProcessBar> self = this;
        // The handler holds a checked reference, so a call arriving after the bar is gone does
        // nothing.
        hub->RemoveHeartProcess.Reset([self](int index) {
            if (self) self->RemoveHeart(index);
        });
    }
    if (FillImg) {
        DOTween::Kill(FillImg.Get());
        FillImg->fillAmount = 1;
    }
    ApplyHack();
}

void HeartProcessBar::PlayHeartProcess() {
    if (!FillImg) return;
    Image* fill = FillImg.Get();
    DOTween::Kill(fill);
    // Drains from the current fill, so SetupHeartProcess must have set it to 1 and stored the
    // time: with 30 seconds it stands at 0.5 after 15. The target is set to the image so that
    // killing the image's tweens finds this one.
    DOTween::To(
        this, [fill] { return fill->fillAmount; }, [fill](float v) { fill->fillAmount = v; }, 0.f, timeCount)
        .SetEase(Ease::Linear)
        .SetTarget(fill);
}

void HeartProcessBar::RemoveHeart(int index) {
    if (countHeart == 0) return;
    countHeart -= 1;
    // Recorded before the picture is looked up, so a heart with no image still counts as lost in
    // Kept.
    if (index >= 0 && index < 3) result[static_cast<size_t>(index)] = false;
    if (index < 0 || static_cast<size_t>(index) >= heartStack.size() ||
        !heartStack[static_cast<size_t>(index)])
        return;
    Image* heart = heartStack[static_cast<size_t>(index)].Get();
    Node* node = heart->GetNode();
    DOTween::To(
        this, [heart] { return heart->Alpha(); }, [heart](float a) { heart->SetAlpha(a); }, 0.f, 0.5f)
        .SetTarget(heart);
    // Runs alongside the fade: a heart at y 20 sinks to -80 in half a second. It stays active at
    // alpha 0, and ResetHearts brings it back.
    DOLocalMoveY(node, node->LocalPosition().y - 100, 0.5f);
}

void HeartProcessBar::CalculateResult(std::function<void()> finish) {
    stamp_.Kill();
    Ref<HeartProcessBar> self = this;
    Sequence seq = DOTween::Sequence(this).SetTarget(this);
    // Heart 2 first, then 1, then 0: each jumps up and settles with a stamp.
    const float starts[3] = {1.1f, 0.8f, 0.5f};
    for (size_t i = 0; i < heartStack.size() && i < 3; ++i) {
        if (!heartStack[i]) continue;
        Ref<Node> node = heartStack[i]->GetNode();
        seq.InsertCallback(starts[i], [node] {
            if (node) node->SetLocalScale({1.5f, 1.5f, 1.5f});
        });
        // The heart stays at 1.5 for 0.3 seconds before it shrinks. Heart 0 starts at 1.1, shrinks
        // from 1.4 and lands at 1.6, the moment the finish call below is set for.
        seq.Insert(starts[i] + 0.3f, DOScale(node.Get(), 1.f, 0.2f).SetEase(Ease::InBack));
    }
    seq.InsertCallback(1.6f, [self, finish] {
        if (self && finish) finish();
    });
    // Kept so that the next reset or result can stop it.
    stamp_ = seq;
}

void HeartProcessBar::Setting(const std::array<bool, 3>& resultH, float fillAmount) {
    result = resultH;
    ResetHearts();
    countHeart = 0;
    for (size_t i = 0; i < heartStack.size() && i < 3; ++i) {
        // Counted afresh from the given flags: {true, false, true} gives 2 and hides the middle
        // heart.
        if (result[i]) countHeart++;
        if (heartStack[i]) heartStack[i]->GetNode()->SetActive(result[i]);
    }
    if (FillImg) {
        DOTween::Kill(FillImg.Get());
        FillImg->fillAmount = fillAmount;
    }
    ApplyHack();
}

float HeartProcessBar::Fill() const {
    // A missing image reads as 0, the same as a fully drained bar.
    return FillImg ? FillImg->fillAmount : 0;
}

int HeartProcessBar::Kept() const {
    // Counts the flags in result rather than reading countHeart, so it does not depend on how many
    // pictures are assigned.
    int n = 0;
    for (bool kept : result) n += kept ? 1 : 0;
    return n;
}

void HeartProcessBar::ApplyHack() {
    float a = HackManager::UIAlpha();
    for (auto& heart : heartStack)
        if (heart) heart->SetAlpha(a);
    if (FillImg) FillImg->SetAlpha(a);
    if (FrameImg) FrameImg->SetAlpha(a);
}
