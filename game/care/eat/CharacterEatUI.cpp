/*
 * Plays the pet's eating, drinking and wiping, and counts what it is given. Food and drink are
 * marked completed and counted at the drop, while their timelines of 2 s still have to run. The
 * first two items ask for a new suggestion; the third invokes AcSetupTowelFood at once, so the
 * towel step begins while that item is still being eaten or drunk.
 */
#include "game/care/eat/CharacterEatUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/CharacterUI.h"
#include "game/care/eat/DrinkToolUI.h"
#include "game/care/eat/FoodToolUI.h"
#include "game/care/eat/TowelFoodToolUI.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/UIManager.h"
#include "game/screens/AudioManager.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(CharacterEatUI, "CharacterEatUI") {
    f.template Base<TargetTool>();
    f.Ref("PosFood", &CharacterEatUI::PosFood);
    f.Ref("PosDrink", &CharacterEatUI::PosDrink);
    f.Array("pathTowelFood", &CharacterEatUI::pathTowelFood);
    f.Ref("foodCrumbs", &CharacterEatUI::foodCrumbs);
}

namespace {

void Sfx(int index) {
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(index);
}

}  // namespace

void CharacterEatUI::Init() {
    TargetTool::Init();
    count = 0;
    if (foodCrumbs) {
        foodCrumbs->SetAlpha(1);
        // The inactive node is what hides the crumbs. Their alpha goes back to 1 because the towel
        // fades it to 0.
        foodCrumbs->GetNode()->SetActive(false);
    }
}

void CharacterEatUI::Given() {
    count++;
    // The count has already gone up, so the third item sees 3 here and takes the towel branch
    // instead of the suggestion.
    if (count >= 3) {
        if (GameManager* gm = GameManager::Ins()) gm->AcSetupTowelFood.Invoke();
    } else if (UIManager* hub = UIManager::Ins()) {
        hub->ActionSuggest.Invoke();
    }
}

void CharacterEatUI::PlayWithFood(FoodToolUI* food) {
    Preparing();
    // Given at once: the hand moves on to the next item while this one is eaten.
    food->isCompleted = true;
    Ref<CharacterEatUI> self = this;
    Ref<FoodToolUI> tool = food;
    // The food shrinks away from 1 to 2 s. At 2 s the pet is ready again, the tool completes and
    // the crumbs show; a second food finds them showing already.
    CarePlay(this, food->GetNode())
        .MoveTo(0, PosFood.Get(), 0.5f, CarePlay::DefaultEase(),
                [self] {
                    Sfx(30);
                    if (!self->characterUI) return;
                    // The pet figure gets its own reference, so the return to idle does not depend
                    // on this target.
                    Ref<CharacterUI> pet = self->characterUI;
                    pet->PlayThen(0, StaticClass::idle_eat, [pet] {
                        if (pet) pet->PlayAnimation(0, StaticClass::idle, true);
                    });
                })
        .ScaleTo(1, 0, 1, CarePlay::DefaultEase())
        .Call(2,
              [self, tool] {
                  self->Ready();
                  Sfx(29);
                  if (tool) tool->Complete();
                  if (self->foodCrumbs) {
                      self->foodCrumbs->SetAlpha(1);
                      self->foodCrumbs->GetNode()->SetActive(true);
                  }
              })
        .Play();
    // Comes after the timeline has started. On the third item it begins the towel step, whose
    // towel is ready at 3 s, a second after this timeline ends.
    Given();
}

void CharacterEatUI::PlayWithDrink(DrinkToolUI* drink) {
    Preparing();
    drink->isCompleted = true;
    Ref<CharacterEatUI> self = this;
    Ref<DrinkToolUI> tool = drink;
    // The second move goes to the point the cup has already reached, which holds it there from 1
    // to 2 s while the drink goes down.
    CarePlay(this, drink->GetNode())
        .MoveTo(0, PosDrink.Get(), 0.5f, CarePlay::DefaultEase(),
                [tool] {
                    if (tool) tool->Drinking();
                    Sfx(28);
                })
        .MoveTo(1, PosDrink.Get(), 1, CarePlay::DefaultEase())
        .Call(2,
              [self, tool] {
                  self->Ready();
                  if (tool) tool->Complete();
              })
        .Play();
    Given();
}

void CharacterEatUI::PlayWithTowelFood(TowelFoodToolUI* towel) {
    ObjectExit();
    // An empty path or an unset first point sends the towel to the pet's own node instead.
    Node* start = pathTowelFood.empty() || !pathTowelFood[0] ? GetNode() : pathTowelFood[0].Get();
    Ref<CharacterEatUI> self = this;
    Ref<TowelFoodToolUI> tool = towel;
    // Three wipes of 0.5 s from 1 s on end at 2.5 s, when the towel completes.
    CarePlay(this, towel->GetNode())
        .MoveTo(0, start, 0.7f)
        .Path(1, pathTowelFood, 0.5f, 3, PathType::Linear,
              [self, tool] {
                  Sfx(26);
                  if (tool) tool->UsingDirty();
                  if (self->foodCrumbs) CarePlay::Fade(self->foodCrumbs.Get(), 0, 1);
              })
        .CompleteAt(2.5f, towel)
        .Play();
}
