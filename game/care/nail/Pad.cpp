/*
 * Changes a pad's design through two images. SetupPad lays the new picture on img2 at zero alpha;
 * PaintPad fades it in, hands it to img and clears img2 for the next round, so SetupPad has to
 * come first. GetPathPain and Start give the jar its route.
 */
#include "game/care/nail/Pad.h"

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"

using namespace engine;

PAWCARE_COMPONENT(Pad, "Pad") {
    f.Ref("img", &Pad::img);
    f.Ref("img2", &Pad::img2);
    f.Array("PosPaintJar", &Pad::PosPaintJar);
}

namespace {

void Show(Image* image, const std::shared_ptr<Sprite>& spr) {
    // A null picture leaves the image as it was instead of blanking the pad.
    if (!image || !spr) return;
    image->sprite = spr;
    image->SetNativeSize();
}

}  // namespace

void Pad::InitSetupPad(const std::shared_ptr<Sprite>& spr) {
    Show(img.Get(), spr);
}

void Pad::SetupPad(const std::shared_ptr<Sprite>& spr) {
    if (!img2) return;
    Show(img2.Get(), spr);
    img2->color = Color{1, 1, 1, 0};
}

void Pad::PaintPad(float time) {
    if (!img2) return;
    Image* over = img2.Get();
    DOTween::Kill(over);
    Ref<Pad> self = this;
    CarePlay::Fade(over, 1, time).SetTarget(over).OnComplete([self, over] {
        if (!self) return;
        // The pad takes the picture while the overlay still covers it, so clearing the overlay
        // does not uncover the old design.
        Show(self->img.Get(), over->sprite);
        over->color = Color{1, 1, 1, 0};
    });
}

std::vector<Vec3> Pad::GetPathPain() const {
    std::vector<Vec3> path;
    for (const Ref<Node>& p : PosPaintJar)
        if (p) path.push_back(p->Position());
    return path;
}

Node* Pad::Start() const {
    return !PosPaintJar.empty() && PosPaintJar[0] ? PosPaintJar[0].Get() : GetNode();
}
