/*
 * Builds the advert screens out of sprites on one canvas of their own and finds them again by node
 * name, one name per format. Showing an advert first hides the one of the same format, then builds
 * a new tree under the canvas. Full-screen adverts run on two clocks started together, one for the
 * reward and one for the close button. Their delayed callbacks hold node references that are
 * checked before use, because the advert may be gone by then.
 */
#include "platform/desktop/HouseAdverts.h"

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/Deliveries.h"

namespace platform {
namespace {

// Shared by all formats. The reference is tested on each use, so a canvas that has been destroyed
// is made anew by the next advert.
engine::Ref<engine::Node> g_canvas;

engine::Node* Canvas() {
    if (engine::Node* c = g_canvas.Get()) return c;
    engine::Node* node = engine::Node::Create("HouseAdverts");
    node->AddComponent<engine::RectTransform>();
    node->AddComponent<engine::Canvas>()->sortingOrder = 1000;  // over every screen of the game
    node->DontDestroyOnLoad();
    g_canvas = node;
    return node;
}

std::string NodeName(AdFormat format) {
    std::string name = AdFormatName(format);
    // Raises the first letter by ASCII arithmetic, so the format's name must start with a
    // lowercase letter: "banner" would give "BannerAdvert". Fresh and Showing must both use this
    // name, or Hide finds nothing.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name + "Advert";
}

engine::Image* Picture(const char* name, engine::Node* parent, const char* sprite, engine::Vec2 size,
                       engine::Vec2 at, engine::Vec2 anchor = {0.5f, 0.5f}) {
    engine::Node* node = engine::Node::Create(name, parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    // A width of 0 or less means fill the parent; `at` and `anchor` are then ignored.
    if (size.x <= 0) {
        rect->SetStretchAll();
    } else {
        // The anchor is the pivot too, so {0.5, 0} puts the picture's bottom edge on the parent's,
        // and `at` is the offset from there.
        rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
        rect->sizeDelta = size;
        rect->anchoredPosition = at;
    }
    auto* image = node->AddComponent<engine::Image>();
    image->sprite = engine::Sprite::Load(sprite);
    image->preserveAspect = true;
    return image;
}

// A row of our pets: what every house advert shows.
void Pets(engine::Node* parent, float size, float y) {
    static const char* kPets[] = {"Sprites/Pets/ava_coco", "Sprites/Pets/ava_bunbun", "Sprites/Pets/ava_tofu",
                                  "Sprites/Pets/ava_mirin"};
    // Centres are 1.1 sizes apart and lie evenly about the middle: for size 220 the gap is 242 and
    // the pets stand at x -363, -121, 121 and 363.
    float gap = size * 1.1f;
    for (int i = 0; i < 4; ++i)
        Picture(("Pet" + std::to_string(i)).c_str(), parent, kPets[i], {size, size}, {(i - 1.5f) * gap, y});
}

engine::Node* Fresh(AdFormat format) {
    HouseAdverts::Hide(format);
    engine::Node* node = engine::Node::Create(NodeName(format), Canvas());
    node->AddComponent<engine::RectTransform>()->SetStretchAll();
    return node;
}

}  // namespace

void HouseAdverts::ShowFullScreen(AdFormat format, FullScreen advert) {
    engine::Node* ad = Fresh(format);
    // The backdrop takes every touch: nothing underneath can be tapped while the advert covers it.
    Picture("Backdrop", ad, "Sprites/Popup/backdrop", {0, 0}, {0, 0})->color = {0, 0, 0, 0.85f};
    engine::Node* panel = Picture("Panel", ad, "Sprites/Popup/panel_large", {1300, 860}, {0, 0})->GetNode();
    Picture("Emblem", panel, "Sprites/Loading/emblem", {360, 360}, {0, 170});
    Pets(panel, 220, -130);
    engine::Ref<engine::Node> alive = ad;
    // The reward delivery and the close button both outlive this call, so they share ownership of
    // the callbacks.
    auto shared = std::make_shared<FullScreen>(std::move(advert));

    if (format == AdFormat::Rewarded) {
        Picture("BarFrame", panel, "Sprites/Loading/loading_bar_frame", {900, 96}, {0, -330});
        engine::Image* fill =
            Picture("BarFill", panel, "Sprites/Loading/loading_bar_fill", {900, 96}, {0, -330});
        fill->preserveAspect = false;
        fill->fillMethod = engine::FillMethod::Horizontal;
        fill->fillAmount = 0;
        // A linear ease over watchSeconds keeps the bar in step with the reward delivery below,
        // which is timed separately; change both together.
        engine::DOTween::To(
            ad, [fill] { return fill->fillAmount; }, [fill](float v) { fill->fillAmount = v; }, 1.f,
            static_cast<float>(shared->watchSeconds))
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true);
        // Closing destroys the node, so `alive` is empty and no reward is given. With the defaults
        // the button comes at 3 s and the reward at 5 s, which leaves 2 s in which closing
        // forfeits it.
        Deliveries::Post(shared->watchSeconds, [alive, shared] {
            if (alive && shared->rewarded) shared->rewarded();
        });
    }

    engine::Node* close =
        Picture("CloseBtn", panel, "Sprites/Popup/button_close", {150, 150}, {600, 380})->GetNode();
    close->AddComponent<engine::Button>()->onClick.Add([alive, shared] {
        // Destroyed before `closed` is called, so the callback may show another advert without
        // this one being live.
        if (engine::Node* n = alive.Get()) engine::Node::Destroy(n);
        if (shared->closed) shared->closed();
    });
    close->SetActive(false);
    engine::Ref<engine::Node> button = close;
    Deliveries::Post(shared->closeSeconds, [button] {
        if (engine::Node* b = button.Get()) b->SetActive(true);
    });
}

void HouseAdverts::ShowPanel(AdFormat format) {
    engine::Node* ad = Fresh(format);
    if (format == AdFormat::Banner) {
        engine::Node* strip =
            Picture("Strip", ad, "Sprites/Popup/panel_small", {1100, 130}, {0, 0}, {0.5f, 0})->GetNode();
        // The sprite is stretched to the full 1100 by 130 instead of keeping its own shape.
        strip->GetComponent<engine::Image>()->preserveAspect = false;
        Pets(strip, 100, 0);
        return;
    }
    engine::Node* panel =
        Picture("Panel", ad, "Sprites/Popup/panel_small", {600, 500}, {80, 0}, {0, 0.5f})->GetNode();
    Picture("Emblem", panel, "Sprites/Loading/emblem", {220, 220}, {0, 80});
    Pets(panel, 110, -130);
}

void HouseAdverts::Hide(AdFormat format) {
    if (engine::Node* n = Showing(format)) engine::Node::Destroy(n);
}

engine::Node* HouseAdverts::Showing(AdFormat format) {
    engine::Node* canvas = g_canvas.Get();
    if (!canvas) return nullptr;
    engine::Node* n = canvas->Find(NodeName(format));
    // A node already being destroyed counts as not showing, so Hide does not destroy it a second
    // time.
    return n && !n->IsDestroying() ? n : nullptr;
}

}  // namespace platform
