/*
 * Moves the scissors' blades for a snip, fades them on completion, and hands the scissors' node to
 * the paw when they are played on one; other figures are ignored.
 */
#include "game/care/nail/ScrisorToolUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/nail/CharacterHandUI.h"
#include "game/screens/AudioManager.h"

using namespace engine;

PAWCARE_COMPONENT(ScrisorToolUI, "ScrisorToolUI") {
    f.template Base<InteractiveObjectUI>();
    f.Ref("ImgPiece1", &ScrisorToolUI::ImgPiece1);
    f.Ref("ImgPiece2", &ScrisorToolUI::ImgPiece2);
}

void ScrisorToolUI::CutAnim() {
    struct Blade {
        Image* img;
        float angle;
    };
    for (Blade b : {Blade{ImgPiece1.Get(), 10}, Blade{ImgPiece2.Get(), -10}}) {
        if (!b.img) continue;
        Node* blade = b.img->GetNode();
        DOTween::Kill(blade);
        // A snip that is interrupted leaves a blade part-turned, so each one starts again from
        // straight.
        blade->SetLocalEulerAngles({0, 0, 0});
        // Two yoyo loops of 0.1 s make one snip of 0.2 s: one blade turns from 0 to 10 degrees and
        // back, the other to -10 and back.
        DOLocalRotate(blade, {0, 0, b.angle}, 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    }
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(35);
}

void ScrisorToolUI::Complete() {
    InteractiveObjectUI::Complete();
    for (Image* blade : {ImgPiece1.Get(), ImgPiece2.Get()})
        if (blade) CarePlay::Fade(blade, 0, 1).SetTarget(blade);
}

void ScrisorToolUI::PlayOn(TargetTool* figure) {
    if (auto* paw = dynamic_cast<CharacterHandUI*>(figure)) paw->PlayWithScrisor(GetNode());
}
