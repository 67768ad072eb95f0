/*
 * Shows one germ: Init hides it, SetupData gives it a picture and an endless shake, and Appear
 * reveals it.
 */
#include "game/care/endoscopy/Bacteria.h"

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"

using namespace engine;

PAWCARE_COMPONENT(Bacteria, "Bacteria") {
    f.Ref("Img", &Bacteria::Img);
    f.Field("ID", &Bacteria::ID);
}

void Bacteria::Init() {
    if (!Img) Img = GetNode()->GetComponent<Image>();
    GetNode()->SetActive(false);
}

void Bacteria::SetupData(const PillAndBacteriaClass& pb) {
    pillAndBacteriaClass = pb;
    ID = pb.id;
    if (Img) {
        Img->sprite = Sprite::Load(pb.sprBacteria);
        Img->SetNativeSize();
    }
    // The shake loops without end, so the former one must be stopped before another starts on the
    // same node; OnDestroy stops the last.
    jitter_.Kill();
    jitter_ =
        DOShakePosition(GetNode(), 2, {10, 10, 0}, 10, 90).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
}

void Bacteria::Appear() {
    GetNode()->SetActive(true);
}

void Bacteria::OnDestroy() {
    jitter_.Kill();
}
