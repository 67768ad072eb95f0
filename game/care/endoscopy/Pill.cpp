/*
 * Dresses a tray pill with its drawn kind, hides it until it is made ready, and passes a drop on
 * the scanner to the screen by tray position.
 */
#include "game/care/endoscopy/Pill.h"

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/care/endoscopy/EndoscopicUI.h"
#include "game/care/endoscopy/Scanner.h"

using namespace engine;

PAWCARE_COMPONENT(Pill, "Pill") {
    f.template Base<InteractiveObjectUI>();
}

void Pill::SetupData(const PillAndBacteriaClass& pb, EndoscopicUI* endos) {
    pillAndBacteriaClass = pb;
    ID = pb.id;
    curEndos = endos;
    if (Img) {
        Img->sprite = Sprite::Load(pb.sprPill);
        Img->SetNativeSize();
    }
}

void Pill::Init() {
    InteractiveObjectUI::Init();
    GetNode()->SetActive(false);
}

void Pill::Ready() {
    GetNode()->SetActive(true);
    GetNode()->SetLocalScale({1, 1, 1});
    InteractiveObjectUI::Ready();
}

void Pill::PlayOn(TargetTool* figure) {
    // The cast lets only a scanner through, and a pill that SetupData has not linked to a screen
    // ignores the drop.
    if (curEndos && dynamic_cast<Scanner*>(figure)) curEndos->PlayPillCorrect(index);
}
