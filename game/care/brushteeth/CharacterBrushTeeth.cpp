/*
 * Plays the pet's side of brushing and wiping, and keeps the foam on the skeleton's mouth.
 * Brushing lasts as long as its animation, while the towel follows a fixed timeline; both end by
 * completing the tool, which leads to the next step. The foam's scale ties them together, growing
 * in the first and shrinking to 0 in the second.
 */
#include "game/care/brushteeth/CharacterBrushTeeth.h"

#include "engine/core/Node.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "game/care/CarePlay.h"
#include "game/care/CharacterUI.h"
#include "game/care/brushteeth/BrushTeethToolUI.h"
#include "game/care/brushteeth/TowelTeethToolUI.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/AudioManager.h"

using namespace engine;

PAWCARE_COMPONENT(CharacterBrushTeeth, "CharacterBrushTeeth") {
    f.template Base<TargetTool>();
    f.Ref("brushTeethPos", &CharacterBrushTeeth::brushTeethPos);
    f.Array("towelTeethPos", &CharacterBrushTeeth::towelTeethPos);
    f.Ref("ToothpasteFoam", &CharacterBrushTeeth::ToothpasteFoam);
}

void CharacterBrushTeeth::Init() {
    TargetTool::Init();
    if (ToothpasteFoam) ToothpasteFoam->SetLocalScale({0, 0, 0});
}

void CharacterBrushTeeth::LateUpdate() {
    TargetTool::LateUpdate();
    if (!ToothpasteFoam || !characterUI || !characterUI->CharAnim) return;
    SkeletonGraphic* view = characterUI->CharAnim.Get();
    Skeleton* skeleton = view->GetSkeleton();
    Bone* bone = skeleton ? skeleton->FindBone("foam") : nullptr;
    Node* pet = view->GetNode();
    Node* foam = ToothpasteFoam.Get();
    // The foam and the pet's view share a parent: one skeleton pixel (mirroring included) is one canvas
    // unit times the view's scale.
    if (!bone || pet->Parent() != foam->Parent()) return;
    Vec3 scale = pet->LocalScale();
    // With the pet at (10, 0), scale (-1, 1) and the bone at (100, 50), the foam lands at (-90,
    // 50). Its own z is kept.
    Vec3 at = pet->LocalPosition() + Vec3{bone->world.tx * scale.x, bone->world.ty * scale.y, 0};
    foam->SetLocalPosition({at.x, at.y, foam->LocalPosition().z});
}

void CharacterBrushTeeth::PlayWithBrushTeeth(Node* brushteeth, BrushTeethToolUI* tool) {
    ObjectExit();
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(25);
    // The brush goes into the pet's paw: the brushing lasts as long as the animation.
    if (brushteeth) brushteeth->SetLocalScale({0, 0, 0});
    Ref<CharacterBrushTeeth> self = this;
    Ref<BrushTeethToolUI> brush = tool;
    if (characterUI)
        characterUI->PlayThen(0, StaticClass::brush_teeth, [self, brush] {
            if (!self) return;
            if (self->characterUI) self->characterUI->PlayAnimation(0, StaticClass::idle, true);
            if (brush && !brush->isCompleted) brush->Complete();
        });
    else if (tool)
        tool->Complete();
    if (ToothpasteFoam) {
        ToothpasteFoam->SetLocalScale({0.3f, 0.3f, 1});
        // The foam takes the tool's place here: it grows from 0.5 s and is full at 2.5 s. As this
        // play becomes curTween, the towel's play kills it if it is still growing.
        CarePlay(this, ToothpasteFoam.Get()).ScaleTo(0.5f, 1, 2).Play();
    }
}

void CharacterBrushTeeth::PlayWithTowelTeeth(Node* towelTeeth, TowelTeethToolUI* tool) {
    ObjectExit();
    // A copy, because the resting node is popped off below and the member must stay whole for
    // another wipe.
    std::vector<Ref<Node>> wipe = towelTeethPos;
    Node* rest = wipe.empty() ? GetNode() : wipe.back().Get();
    if (!wipe.empty()) wipe.pop_back();
    CarePlay play(this, towelTeeth);
    // The towel reaches the mouth at 1, wipes three passes until 4, arrives at rest at 4.5 and
    // stays until 5.5; the second move to `rest` is just that pause.
    play.Sound(0, 26)
        .MoveTo(0, brushTeethPos ? brushTeethPos.Get() : GetNode(), 1)
        .Path(1, wipe, 1, 3, PathType::CatmullRom)
        .MoveTo(4, rest, 0.5f)
        .MoveTo(4.5f, rest, 1)
        .CompleteAt(5.5f, tool);
    // Runs from 1 to 4, the same span as the wipe.
    if (ToothpasteFoam) play.Insert(1, DOScale(ToothpasteFoam.Get(), 0.f, 3).SetEase(Ease::Linear));
    play.Play();
}
