/*
 * Runs feeding in two steps, shelf and towel. Init refuses a template whose steps could not be
 * finished. The shelf step walks the pet in and offers three items; the pet counts them and on the
 * third invokes AcSetupTowelFood, which RegisterSteps binds to SetupTowelFood. That step swaps the
 * cabinet for the tissue box and readies the towel, whose own Complete leads to AcCompleteUI.
 */
#include "game/care/eat/EatUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/care/TargetTool.h"
#include "game/care/eat/CharacterEatUI.h"
#include "game/care/eat/DrinkToolUI.h"
#include "game/care/eat/FoodToolUI.h"
#include "game/care/eat/TowelFoodToolUI.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(EatUI, "EatUI") {
    f.template Base<BaseCareUI>();
    f.Ref("Cabinet", &EatUI::Cabinet);
    f.Ref("TissueBox", &EatUI::TissueBox);
}

std::string EatUI::ScreenName() const {
    return StaticClass::EatUI;
}

void EatUI::Init(const API::UI::InitParams& initParams) {
    // Three shelf items and the towel, and the pet that takes them: anything less could never finish.
    bool shelf = Tool.size() == 4 && dynamic_cast<TowelFoodToolUI*>(Tool[3].Get());
    // The loop stops at the first tool of a wrong type, and does not start unless there are
    // exactly four tools, so the indexes are valid.
    for (size_t i = 0; shelf && i < 3; ++i)
        shelf = dynamic_cast<FoodToolUI*>(Tool[i].Get()) || dynamic_cast<DrinkToolUI*>(Tool[i].Get());
    if (!shelf || !dynamic_cast<CharacterEatUI*>(Character.Get())) {
        RefuseToOpen(
            "the screen needs a CharacterEatUI, three foods or drinks (Tool0..Tool2) and a towel (Tool3)");
        return;
    }
    BaseCareUI::Init(initParams);
    // Undoes what the towel step fades, so each opening that passes the checks starts with the
    // cabinet showing and the tissue box clear.
    if (Cabinet) Cabinet->SetAlpha(1);
    if (TissueBox) TissueBox->SetAlpha(0);
}

void EatUI::RegisterSteps() {
    GameManager* gm = GameManager::Ins();
    if (!gm) return;
    // The action is held by GameManager, so the callback tests whether the screen is still there.
    Ref<EatUI> self = this;
    gm->AcSetupTowelFood.Reset([self] {
        if (self) self->SetupTowelFood();
    });
}

void EatUI::FirstStep() {
    SetupFoodShelf();
}

void EatUI::SetupFoodShelf() {
    std::vector<InteractiveObjectUI*> shelf = {ToolAt(0), ToolAt(1), ToolAt(2)};
    Sequence seq = BeginStep(shelf);
    WalkIn(seq, {-1000, 0, 0}, 2);
    // All three items go in at the same 2.5 s mark, not one after another, since they may be given
    // in any order.
    for (InteractiveObjectUI* item : shelf) PopIn(seq, 2.5f, item, false);
    EndStep(seq);
}

void EatUI::SetupTowelFood() {
    InteractiveObjectUI* towel = ToolAt(3);
    Sequence seq = BeginStep({towel});
    // This step starts at the drop of the third item, whose timeline lasts 2 s. The cabinet goes
    // in the first 0.5 s, the box comes from 2 to 2.3 s, and the towel follows at 3 s.
    if (Cabinet) seq.Insert(0, CarePlay::Fade(Cabinet.Get(), 0, 0.5f).SetEase(CarePlay::DefaultEase()));
    if (TissueBox) seq.Insert(2, CarePlay::Fade(TissueBox.Get(), 1, 0.3f).SetEase(CarePlay::DefaultEase()));
    if (towel) {
        // The towel is simply there at 3 s, pulled from the box: no pop-in.
        Ref<EatUI> self = this;
        Ref<InteractiveObjectUI> t = towel;
        // A tween of no length serves as a timer: it sets the full scale at 3 s, and its end
        // readies the towel and then the pet.
        seq.Insert(3, DOScale(towel->GetNode(), 1.f, 0).OnComplete([self, t] {
            if (!self || !t) return;
            t->Ready();
            if (self->Character) self->Character->Ready();
        }));
    }
    EndStep(seq);
}

void EatUI::OnCompleted() {
    if (DynamicDataManager* save = DynamicDataManager::Ins()) save->SaveDataPrefs("firstcompleteeatui", 1);
}

void EatUI::AddToPicture(nlohmann::json& care) const {
    nlohmann::json shelf = nlohmann::json::array();
    for (size_t i = 0; i < 3; ++i) {
        InteractiveObjectUI* item = ToolAt(i);
        // A missing item is left out, so the list can be shorter than three.
        if (!item) continue;
        std::string kind = "food";
        if (auto* drink = dynamic_cast<DrinkToolUI*>(item)) kind = DrinkToolUI::KindName(drink->kind);
        shelf.push_back({{"name", item->GetNode()->Name()}, {"kind", kind}});
    }
    care["shelf"] = shelf;
    auto* figure = dynamic_cast<CharacterEatUI*>(Character.Get());
    care["given"] = figure ? figure->count : 0;
    // The alpha has to be tested as well, because the towel fades the crumbs but leaves their node
    // active.
    care["crumbs"] = figure && figure->foodCrumbs && figure->foodCrumbs->GetNode()->ActiveInHierarchy() &&
                     figure->foodCrumbs->Alpha() > 0.01f;
    care["cabinet"] = Cabinet ? Cabinet->Alpha() : 0.f;
    care["tissueBox"] = TissueBox ? TissueBox->Alpha() : 0.f;
}
