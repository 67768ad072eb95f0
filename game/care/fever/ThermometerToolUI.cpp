/*
 * Shows the temperature by tweening the fill amount of the column's image, and opens the sticker
 * step when the tool completes.
 */
#include "game/care/fever/ThermometerToolUI.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "game/care/fever/CharacterFeverUI.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(ThermometerToolUI, "ThermometerToolUI") {
    f.template Base<InteractiveObjectUI>();
    f.Ref("ImgFill", &ThermometerToolUI::ImgFill);
}

void ThermometerToolUI::Init() {
    InteractiveObjectUI::Init();
    // A rise or fall left from an earlier visit would write over the reset below, so it is killed
    // first.
    column_.Kill();
    if (ImgFill) ImgFill->fillAmount = kNormal;
}

void ThermometerToolUI::Complete() {
    if (GameManager* gm = GameManager::Ins())
        CompleteAndInvoke(gm->AcFeverReducerPaste);
    else
        InteractiveObjectUI::Complete();
}

void ThermometerToolUI::TweenColumn(float to) {
    if (!ImgFill) return;
    Image* fill = ImgFill.Get();
    // Rising and cooling share one handle, so two tweens never write the fill amount together.
    // Both take 3 s: 0.3 to 1 for the fever, 1 to 0.6 for the cooling.
    column_.Kill();
    column_ =
        DOTween::To(
            this, [fill] { return fill->fillAmount; }, [fill](float v) { fill->fillAmount = v; }, to, 3.f)
            .SetEase(Ease::Linear)
            .SetTarget(fill);
}

void ThermometerToolUI::IncreasedTemperature() {
    // The rise starts from the normal reading wherever the column stands; the fall starts from the
    // current one.
    if (ImgFill) ImgFill->fillAmount = kNormal;
    TweenColumn(kFever);
}

void ThermometerToolUI::ReduceTemperature() {
    TweenColumn(kCooled);
}

void ThermometerToolUI::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterFeverUI*>(figure)) pet->PlayWithThermometer(GetNode(), this);
}
