/*
 * Takes the ointment tube through its step: Init restores tube and cap, Ready slides the cap off,
 * PlayOn hands the tube's node to the pet, and Complete leads on to the bandage. The flag capOff_
 * links Init and Ready, so the cap is removed once per Init.
 */
#include "game/care/treatment/TypeMedicineTool.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/care/treatment/CharacterTreatmentUI.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(TypeMedicineTool, "TypeMedicineTool") {
    f.template Base<InteractiveObjectUI>();
    f.Array("ImgPiece", &TypeMedicineTool::ImgPiece);
}

Image* TypeMedicineTool::Piece(size_t i) const {
    return i < ImgPiece.size() ? ImgPiece[i].Get() : nullptr;
}

void TypeMedicineTool::Init() {
    if (!Img) Img = Piece(0);
    InteractiveObjectUI::Init();
    // A cap tween still running would go on moving and fading the cap after the reset below.
    cap_.Kill();
    if (Image* cap = Piece(1)) {
        // Recorded only while the cap is on; after Ready has moved it, a repeated Init must reuse
        // the earlier position.
        if (!capOff_) capPos_ = cap->GetNode()->LocalPosition();
        cap->GetNode()->SetLocalPosition(capPos_);
        cap->SetAlpha(1);
    }
    if (Image* tube = Piece(0)) tube->SetAlpha(1);
    capOff_ = false;
}

void TypeMedicineTool::Ready() {
    InteractiveObjectUI::Ready();
    // The cap comes off once; a tube that flew back after a miss is already open.
    if (capOff_) return;
    capOff_ = true;
    Image* cap = Piece(1);
    if (!cap) return;
    cap_ = DOTween::Sequence(this);
    cap_.Insert(0, DOLocalMove(cap->GetNode(), {-2, -240, 0}, 1).SetEase(Ease::Linear));
    cap_.Insert(0, DOTween::To(
                       this, [cap] { return cap->Alpha(); }, [cap](float a) { cap->SetAlpha(a); }, 0.f, 1.f)
                       .SetEase(Ease::Linear));
}

void TypeMedicineTool::Complete() {
    if (GameManager* gm = GameManager::Ins())
        CompleteAfterFade(gm->AcSetupBandage);
    else
        InteractiveObjectUI::Complete();
}

// A figure of another class, or null, fails the cast and is ignored.
void TypeMedicineTool::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterTreatmentUI*>(figure)) pet->PlayWithTypeMedicine(GetNode());
}
