/*
 * Dresses, opens and closes the paint jar. Init records the lid's closed place and applies the
 * first design; Setup runs again for each design tapped, stops what OpentJars started and brings
 * body and lid back to the closed state.
 */
#include "game/care/nail/PaintJarsToolUI.h"

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/nail/CharacterHandUI.h"
#include "game/foundation/StaticDataManager.h"

using namespace engine;

PAWCARE_COMPONENT(PaintJarsToolUI, "PaintJarsToolUI") {
    f.template Base<InteractiveObjectUI>();
    f.Array("ImgTrans", &PaintJarsToolUI::ImgTrans);
    f.Ref("ImgCore", &PaintJarsToolUI::ImgCore);
    f.Ref("ImgBody", &PaintJarsToolUI::ImgBody);
    f.Ref("pos", &PaintJarsToolUI::pos);
}

Node* PaintJarsToolUI::Lid() const {
    return ImgTrans.size() > 2 && ImgTrans[2] ? ImgTrans[2].Get() : nullptr;
}

void PaintJarsToolUI::Init() {
    InteractiveObjectUI::Init();
    // Only the first run records the lid: read again while the jar is open, the open spot would
    // become the closed one.
    if (Node* lid = Lid(); lid && !lidKnown_) {
        lidPos_ = lid->LocalPosition();
        lidKnown_ = true;
    }
    StaticDataManager* data = StaticDataManager::Ins();
    if (!data || data->padData.PadList.empty()) return;
    const std::vector<std::string>& jar = data->padData.PadList.front().sprPaintJars;
    // Entries 1 and 2 are used here, hence more than two; entry 0 is the design button's picture.
    if (jar.size() > 2) Setup(Sprite::Load(jar[1]), Sprite::Load(jar[2]));
}

void PaintJarsToolUI::Setup(const std::shared_ptr<Sprite>& sprBody, const std::shared_ptr<Sprite>& sprCore) {
    if (ImgBody) {
        if (sprBody) ImgBody->sprite = sprBody;
        // The fade is stopped before the alpha is restored, or it would go on pulling the body
        // towards 0.
        DOTween::Kill(ImgBody.Get());
        ImgBody->SetAlpha(1);
    }
    if (ImgCore && sprCore) ImgCore->sprite = sprCore;
    // A jar that painted before was left open: it comes back closed for the next colour.
    if (Node* lid = Lid()) {
        DOTween::Kill(lid);
        lid->SetLocalPosition(lidPos_);
    }
    open_ = false;
}

void PaintJarsToolUI::OpentJars() {
    open_ = true;
    if (Node* lid = Lid(); lid && pos) DOLocalMove(lid, pos->LocalPosition(), 1).SetEase(Ease::Linear);
    // The image is set as the fade's target so that Setup can find and stop it.
    if (ImgBody) CarePlay::Fade(ImgBody.Get(), 0, 1).SetTarget(ImgBody.Get());
}

void PaintJarsToolUI::PlayOn(TargetTool* figure) {
    if (auto* paw = dynamic_cast<CharacterHandUI*>(figure)) paw->PlayWithPaintJars(GetNode());
}
