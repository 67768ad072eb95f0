/*
 * Drives a progress bar and its heart counter. The fill amount of slide is the stored progress: it
 * is set at once on a reset or restore and tweened on a change. Setup and SetupValAndText also
 * refresh the opacity that HackManager gives.
 */
#include "game/minigames/MinigameProcessBar.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/HackManager.h"

using namespace engine;

PAWCARE_COMPONENT(MinigameProcessBar, "MinigameProcessBar") {
    f.Ref("slide", &MinigameProcessBar::slide);
    f.Ref("textHeart", &MinigameProcessBar::textHeart);
    f.Ref("imageIcon", &MinigameProcessBar::imageIcon);
    f.Array("spr", &MinigameProcessBar::spr);
    f.Ref("heartBasket", &MinigameProcessBar::heartBasket);
    f.Ref("background", &MinigameProcessBar::background);
    f.Ref("fill", &MinigameProcessBar::fill);
}

void MinigameProcessBar::SetupTime(float) {
    Setup();
}

void MinigameProcessBar::Setup() {
    if (slide) {
        // The tween is keyed by the image, so killing by that target stops an earlier ChangeValue
        // from overwriting the zero on its next update.
        DOTween::Kill(slide.Get());
        slide->fillAmount = 0;
    }
    ChangeTextHeart(0);
    CheckHack();
}

void MinigameProcessBar::SetupValAndText(float slideVal, int valText, bool isMemory) {
    if (slide) {
        DOTween::Kill(slide.Get());
        slide->fillAmount = slideVal;
    }
    ChangeTextHeart(valText);
    size_t index = isMemory ? 0 : 1;
    // A sprite list that is too short leaves the current icon in place.
    if (imageIcon && index < spr.size()) imageIcon->sprite = spr[index];
    CheckHack();
}

void MinigameProcessBar::ChangeValue(float val) {
    if (!slide) return;
    Image* image = slide.Get();
    // The new tween replaces the one in flight and starts from the fill as it stands: at 0.3 with
    // val 0.5, it climbs 0.2 in 0.2 seconds.
    DOTween::Kill(image);
    DOTween::To(
        this, [image] { return image->fillAmount; }, [image](float v) { image->fillAmount = v; }, val, 0.2f)
        .SetEase(Ease::Linear)
        .SetTarget(image);
}

void MinigameProcessBar::ChangeTextHeart(int val) {
    if (textHeart) textHeart->text = std::to_string(val);
}

float MinigameProcessBar::Value() const {
    return slide ? slide->fillAmount : 0.f;
}

void MinigameProcessBar::CheckHack() {
    float alpha = HackManager::UIAlpha();
    for (Image* image : {imageIcon.Get(), background.Get(), fill.Get()})
        if (image) image->SetAlpha(alpha);
    if (textHeart) textHeart->SetAlpha(alpha);
    if (heartBasket)
        if (auto* basket = heartBasket->GetComponent<Image>()) basket->SetAlpha(alpha);
}
