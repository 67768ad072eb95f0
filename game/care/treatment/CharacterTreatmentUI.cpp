/*
 * Plays the medicine and the bandage on the pet's sore. Init sets the blob and the wound back to
 * their starting look; after that each PlayWith method builds one CarePlay timeline, timed in
 * seconds from its start, whose last entry completes the tool.
 */
#include "game/care/treatment/CharacterTreatmentUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/treatment/BandageTool.h"
#include "game/care/treatment/TypeMedicineTool.h"
#include "game/screens/AudioManager.h"

using namespace engine;

PAWCARE_COMPONENT(CharacterTreatmentUI, "CharacterTreatmentUI") {
    f.template Base<TargetTool>();
    f.Ref("VetThuong", &CharacterTreatmentUI::VetThuong);
    f.Ref("ThuocBoi", &CharacterTreatmentUI::ThuocBoi);
    f.Array("medicinePos", &CharacterTreatmentUI::medicinePos);
    f.Field("spriteThuocBoi", &CharacterTreatmentUI::spriteThuocBoi);
}

Node* CharacterTreatmentUI::Point(size_t i) const {
    // A missing spot falls back to the figure's own node, so callers can use the result without a
    // null test.
    return i < medicinePos.size() && medicinePos[i] ? medicinePos[i].Get() : GetNode();
}

void CharacterTreatmentUI::Init() {
    TargetTool::Init();
    if (ThuocBoi) {
        Node* blob = ThuocBoi->GetNode();
        // The treatment changes these values, so they are recorded on the first run only; a later
        // reading could take the spread picture and the shrunken wound for the start.
        if (!remembered_) {
            blobSprite_ = ThuocBoi->sprite;
            blobPos_ = blob->LocalPosition();
        }
        ThuocBoi->sprite = blobSprite_;
        ThuocBoi->SetAlpha(1);
        blob->SetLocalPosition(blobPos_);
        // Zero scale hides the blob although its alpha is back at 1; PlayWithTypeMedicine grows it
        // from here.
        blob->SetLocalScale({0, 0, 0});
    }
    if (VetThuong) {
        if (!remembered_) woundScale_ = VetThuong->GetNode()->LocalScale();
        VetThuong->GetNode()->SetLocalScale(woundScale_);
    }
    // Set after both blocks, because the wound's block tests the flag too.
    remembered_ = true;
}

void CharacterTreatmentUI::PlayWithTypeMedicine(Node* typeMedicine) {
    ObjectExit();
    Node* squeeze = Point(0);
    Node* rest = Point(2);
    CarePlay play(this, typeMedicine);
    play.MoveTo(0, squeeze, 1).MoveTo(1, squeeze, 1);
    if (ThuocBoi) {
        Ref<CharacterTreatmentUI> self = this;
        Node* blob = ThuocBoi->GetNode();
        Image* blobImg = ThuocBoi.Get();
        // The tool reaches the squeeze point at 1 s and holds there; the blob grows from 2 to 4 s,
        // then shrinks to half on its way to Point(1), landing at 4.3 s.
        play.Insert(2, DOScale(blob, 1.f, 2).SetEase(Ease::Linear));
        play.Insert(4, DOScale(blob, 0.5f, 0.3f).SetEase(Ease::Linear));
        play.Insert(
            4,
            DOMove(blob, Point(1)->Position(), 0.3f).SetEase(Ease::Linear).OnComplete([self, blob, blobImg] {
                if (!self) return;
                if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(37);
                // The blob lands at half size, so full scale returns together with the spread
                // picture.
                blob->SetLocalScale({1, 1, 1});
                if (self->spriteThuocBoi) {
                    blobImg->sprite = self->spriteThuocBoi;
                    blobImg->SetNativeSize();
                }
            }));
        play.Insert(6, DOTween::To(
                           this, [blobImg] { return blobImg->Alpha(); },
                           [blobImg](float a) { blobImg->SetAlpha(a); }, 0.f, 1.f)
                           .SetEase(Ease::Linear));
    }
    if (VetThuong)
        play.Insert(6, DOScale(VetThuong->GetNode(), 0.5f, 1).SetEase(Ease::Linear).OnComplete([] {
            if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(38);
        }));
    // Placed by time, not by call order: the tool leaves at 5 s, after the blob lands and before
    // the fade, and completes at 8 s.
    play.MoveTo(5, rest, 1)
        .MoveTo(7, rest, 1)
        .CompleteAt(8, typeMedicine->GetComponent<TypeMedicineTool>())
        .Play();
}

void CharacterTreatmentUI::PlayWithBandage(Node* bandage) {
    ObjectExit();
    // Without a wound picture the bandage goes to the figure's own position.
    Vec3 wound = VetThuong ? VetThuong->GetNode()->Position() : GetNode()->Position();
    CarePlay(this, bandage)
        .MoveTo(0, wound, 1)
        .ScaleTo(0, 0.5f, 1)
        .MoveTo(2, wound, 1)
        .CompleteAt(3, bandage->GetComponent<BandageTool>())
        .Play();
}
