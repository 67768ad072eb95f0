/*
 * Pours a random drink at Init by giving each layer the picture at its own index in that kind's
 * array, then empties it layer by layer. Img here hides the base class's single Img, so Init
 * points the base at layer 0, the cup. Drinking fades the upper layers, and Complete fades the
 * cup.
 */
#include "game/care/eat/DrinkToolUI.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/eat/CharacterEatUI.h"

using namespace engine;

PAWCARE_COMPONENT(DrinkToolUI, "DrinkToolUI") {
    f.template Base<InteractiveObjectUI>();
    // The layers replace the single picture of a tool.
    f.Array("Img", &DrinkToolUI::Img);
    f.Array("sprDrinkCoke", &DrinkToolUI::sprDrinkCoke);
    f.Array("sprDrinkJuice", &DrinkToolUI::sprDrinkJuice);
    f.Array("sprDrinkMilk", &DrinkToolUI::sprDrinkMilk);
}

std::string DrinkToolUI::KindName(int k) {
    switch (k) {
        case coke:
            return "coke";
        case juice:
            return "juice";
        default:
            return "milk";
    }
}

void DrinkToolUI::Init() {
    // The cup is the tool's picture as far as the shared tool code is concerned.
    if (!Img.empty()) InteractiveObjectUI::Img = Img[0];
    InteractiveObjectUI::Init();
    // The upper bound is exclusive: this draws 0, 1 or 2, the values of Kind.
    kind = Random::Range(0, 3);
    const auto& pictures = kind == coke ? sprDrinkCoke : kind == juice ? sprDrinkJuice : sprDrinkMilk;
    for (size_t i = 0; i < Img.size(); ++i) {
        Image* layer = Img[i].Get();
        if (!layer) continue;
        // A layer without a picture of this kind keeps the sprite it has, but is still made opaque
        // below.
        if (i < pictures.size() && pictures[i]) {
            layer->sprite = pictures[i];
            layer->SetNativeSize();
        }
        layer->SetAlpha(1);
    }
}

void DrinkToolUI::Drinking() {
    // Layers 2 and 1 are checked separately, so a drink with fewer layers fades those it has.
    Sequence seq = DOTween::Sequence(this);
    if (Img.size() > 2 && Img[2])
        seq.Insert(0, CarePlay::Fade(Img[2].Get(), 0, 1).SetEase(CarePlay::DefaultEase()));
    if (Img.size() > 1 && Img[1])
        seq.Insert(1, CarePlay::Fade(Img[1].Get(), 0, 1).SetEase(CarePlay::DefaultEase()));
}

void DrinkToolUI::Complete() {
    InteractiveObjectUI::Complete();
    // Set after the base has completed, so the cup's fade is the tween left in curTween.
    if (!Img.empty() && Img[0])
        curTween = CarePlay::Fade(Img[0].Get(), 0, 1).SetEase(CarePlay::DefaultEase());
}

void DrinkToolUI::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterEatUI*>(figure)) pet->PlayWithDrink(this);
}
