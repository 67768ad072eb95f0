/*
 * Picks a random food picture at Init, passes a drop to the pet's eating animation and fades the
 * picture on Complete.
 */
#include "game/care/eat/FoodToolUI.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/eat/CharacterEatUI.h"

using namespace engine;

PAWCARE_COMPONENT(FoodToolUI, "FoodToolUI") {
    f.template Base<InteractiveObjectUI>();
    f.Array("spr", &FoodToolUI::spr);
}

void FoodToolUI::Init() {
    InteractiveObjectUI::Init();
    if (!Img || spr.empty()) return;
    // The upper bound is exclusive: four pictures give an index from 0 to 3. An empty list has
    // already returned, keeping the template's picture.
    Img->sprite = spr[static_cast<size_t>(Random::Range(0, static_cast<int>(spr.size())))];
    Img->SetNativeSize();
    Img->SetAlpha(1);
}

void FoodToolUI::Complete() {
    InteractiveObjectUI::Complete();
    if (Img) curTween = CarePlay::Fade(Img.Get(), 0, 0.5f).SetEase(CarePlay::DefaultEase());
}

void FoodToolUI::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterEatUI*>(figure)) pet->PlayWithFood(this);
}
