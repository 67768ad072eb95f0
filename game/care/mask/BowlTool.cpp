/*
 * Sets the spoon stirring while the bowl is prepared, passes a drop to the pet, and opens the
 * cucumber step on completion.
 */
#include "game/care/mask/BowlTool.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "game/care/mask/CharacterMaskUI.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(BowlTool, "BowlTool") {
    f.template Base<InteractiveObjectUI>();
    f.Ref("spoon", &BowlTool::spoon);
}

void BowlTool::Preparing() {
    InteractiveObjectUI::Preparing();
    MixMask();
}

void BowlTool::MixMask() {
    if (!spoon) return;
    spoon->SetLocalPosition({120, 130, 0});
    // Yoyo counts each way as a loop, so 6 loops of 0.5 s make three round trips in 3 s, ending
    // back at x 120. MaskUI holds the bowl back for those 3 s, so the two times must change
    // together.
    curTween =
        DOLocalMove(spoon.Get(), {-70, 130, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(6, LoopType::Yoyo);
}

void BowlTool::Complete() {
    if (GameManager* gm = GameManager::Ins())
        CompleteAndInvoke(gm->AcSetupCucumber);
    else
        InteractiveObjectUI::Complete();
}

void BowlTool::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterMaskUI*>(figure)) pet->PlayWithBowl(GetNode(), this);
}
