/*
 * Turns a design into a button of the side panel. Setup keeps the design and loads its pad
 * pictures ahead of the tap; the tap then passes them to the paw, dresses the jar and starts the
 * paint step.
 */
#include "game/care/nail/PadItem.h"

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/care/nail/CharacterHandUI.h"
#include "game/care/nail/PaintJarsToolUI.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(PadItem, "PadItem") {
    f.Ref("Btn", &PadItem::Btn);
    f.Ref("Img", &PadItem::Img);
}

namespace {

std::shared_ptr<Sprite> JarPicture(const PadClass& pad, size_t i) {
    // A short list gives null: with two pictures, index 2 does, and the button or jar then keeps
    // the picture it had.
    return i < pad.sprPaintJars.size() ? Sprite::Load(pad.sprPaintJars[i]) : nullptr;
}

}  // namespace

void PadItem::Awake() {
    if (!Btn) Btn = GetNode()->GetComponent<Button>();
    if (!Img) Img = GetNode()->GetComponent<Image>();
    // One handler however often Awake runs; a second would run BtnOnClick twice per tap.
    if (wired_ || !Btn) return;
    wired_ = true;
    Ref<PadItem> self = this;
    Btn->onClick.Add([self] {
        if (self) self->BtnOnClick();
    });
}

void PadItem::Setup(const PadClass& padClass, CharacterHandUI* charhandui) {
    thisPad = padClass;
    charHandUI = charhandui;
    sprPad.clear();
    for (const std::string& path : padClass.sprPad) sprPad.push_back(Sprite::Load(path));
    if (Img)
        if (auto picture = JarPicture(padClass, 0)) {
            Img->sprite = picture;
            Img->SetNativeSize();
        }
}

void PadItem::BtnOnClick() {
    CharacterHandUI* paw = charHandUI.Get();
    if (!paw || paw->isAnim) return;
    paw->ClosePickPadPanel();
    paw->SetupPadInHand(sprPad, thisPad);
    if (paw->paintJarsToolUI) paw->paintJarsToolUI->Setup(JarPicture(thisPad, 1), JarPicture(thisPad, 2));
    // This comes last because the step pops the jar in, already wearing the new colour.
    if (GameManager* gm = GameManager::Ins()) gm->AcSetupPaintJars.Invoke();
}
