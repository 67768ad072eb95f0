/*
 * Connects the debug panel's buttons to shortcuts through the game. Some change the save or
 * HackManager's static switches directly, and others open a screen or a lesson with data picked
 * from the managers. The openers test what they can first and log a warning when something is
 * lacking. Those that leave the title call LeaveTitle only after these tests, so an early refusal
 * keeps the panel and the title on screen.
 */
#include "game/screens/HackScreen.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/templates/Templates.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/care/BaseCareUI.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/care/TargetTool.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/guidance/TutorialGUI.h"
#include "game/home/CharacterManager.h"
#include "game/home/FurnitureManager.h"
#include "game/home/Seat.h"
#include "game/pets/Character.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/HackManager.h"
#include "game/screens/TransformFindExtensions.h"
#include "game/screens/TransitionGUI.h"

using namespace engine;

PAWCARE_COMPONENT(HackScreen, "HackScreen") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("HackCoinBtn", &HackScreen::HackCoinBtn);
    f.Ref("HackHeartBtn", &HackScreen::HackHeartBtn);
    f.Ref("OffUIGamePlayBtn", &HackScreen::OffUIGamePlayBtn);
    f.Ref("OnUIGamePlayBtn", &HackScreen::OnUIGamePlayBtn);
    f.Ref("OffPopcornBtn", &HackScreen::OffPopcornBtn);
    f.Ref("OnPopcornBtn", &HackScreen::OnPopcornBtn);
    f.Ref("OffSuggestBtn", &HackScreen::OffSuggestBtn);
    f.Ref("OnSuggestBtn", &HackScreen::OnSuggestBtn);
    f.Ref("OpentUIServiceBtn", &HackScreen::OpentUIServiceBtn);
    f.Ref("OpentMemoryGame", &HackScreen::OpentMemoryGame);
    f.Ref("OpentDriveGame", &HackScreen::OpentDriveGame);
    f.Ref("OpentStarLevel", &HackScreen::OpentStarLevel);
    f.Ref("OpentSleepLesson", &HackScreen::OpentSleepLesson);
    f.Ref("OpentBrushLesson", &HackScreen::OpentBrushLesson);
    f.Ref("CloseBtn", &HackScreen::CloseBtn);
    f.Ref("SpeedDriveInput", &HackScreen::SpeedDriveInput);
}

void HackScreen::Start() {
    // Handlers are added once; a repeated Start would make one press add 200 coins instead of 100.
    if (wired_) return;
    wired_ = true;
    // The button fields are optional in the template, so a missing one is skipped here and the
    // rest still work.
    auto wire = [this](const Ref<Button>& button, std::function<void()> action) {
        if (button) button->onClick.Add(this, std::move(action));
    };
    wire(HackCoinBtn, [] {
        if (DynamicDataManager* save = DynamicDataManager::Ins()) save->NumCoin(save->NumCoin() + 100);
    });
    wire(HackHeartBtn, [] {
        if (DynamicDataManager* save = DynamicDataManager::Ins()) save->NumHeart(save->NumHeart() + 100);
    });
    wire(OffUIGamePlayBtn, [] { HackManager::isOffUIGamePlay = true; });
    wire(OnUIGamePlayBtn, [] { HackManager::isOffUIGamePlay = false; });
    wire(OffPopcornBtn, [] { HackManager::isOffPopcorn = true; });
    wire(OnPopcornBtn, [] { HackManager::isOffPopcorn = false; });
    wire(OffSuggestBtn, [] { HackManager::isOffSuggest = true; });
    wire(OnSuggestBtn, [] { HackManager::isOffSuggest = false; });
    wire(OpentUIServiceBtn, [this] { OpentUIService(); });
    wire(OpentMemoryGame, [this] { OpenGame(StaticClass::GameMemoryUI); });
    wire(OpentDriveGame, [this] { OpenGame(StaticClass::GameDriveUI); });
    wire(OpentStarLevel, [this] { OpentStarLevelUI(); });
    wire(OpentSleepLesson, [this] { OpentSleepLessonRoom(); });
    wire(OpentBrushLesson, [this] { OpentBrushLessonUI(); });
    wire(CloseBtn, [this] { Close(); });
    // Reacts to each edit, not to a final confirmation: typing "12" sets the speed to 1 and then
    // to 12.
    if (SpeedDriveInput)
        SpeedDriveInput->onValueChanged.Add(this, [this](const std::string& text) { OnSpeedChanged(text); });
}

void HackScreen::OnSpeedChanged(const std::string& text) {
    Log::Info("Debug panel: car speed '{}'", text);
    std::optional<float> speed = HackManager::ParseSpeed(text);
    if (!speed) {
        // An emptied field is normal while retyping, so it is not reported. In both cases the last
        // accepted speed stays in force, and isChangeVelocity keeps its value.
        if (!text.empty())
            Log::Info("Debug panel: '{}' is no speed; the car keeps {}", text, HackManager::velocityCar);
        return;
    }
    HackManager::isChangeVelocity = true;
    HackManager::velocityCar = *speed;
}

void HackScreen::OpentUIService() {
    StaticDataManager* data = StaticDataManager::Ins();
    // The screen is opened with the skin of entry 2, so the list must hold at least three pets.
    if (!data || data->petData.listPet.size() < 3) {
        Log::Warning("Debug panel: the pet list has no third pet");
        return;
    }
    if (auto* canvas = API::UI::CanvasManager::Ins())
        canvas->OpenUI(StaticClass::NailUI, {data->petData.listPet[2].skin}, 99, false);
}

void HackScreen::OpenGame(const std::string& screen) {
    auto* canvas = API::UI::CanvasManager::Ins();
    if (!canvas) return;
    // Looks for the template before the curtain is drawn, so a game that is absent costs only a
    // warning.
    if (!Templates::Exists(canvas->UIPath + screen)) {
        Log::Warning("Debug panel: {} is not in this build", screen);
        return;
    }
    // The curtain may run this after OpenGame has returned, so the name is captured by value and
    // the canvas is looked up afresh.
    auto open = [screen] {
        if (auto* c = API::UI::CanvasManager::Ins()) c->OpenUI(screen, {}, 99, false);
    };
    if (TransitionGUI* curtain = TransitionGUI::Ins())
        curtain->ShowTransition(open);
    else
        open();
}

// Closes this panel and the title behind it. Callers fetch the canvas and test it beforehand, then
// open their own screen next.
void HackScreen::LeaveTitle() {
    Close();
    if (auto* canvas = API::UI::CanvasManager::Ins()) canvas->CloseUI(StaticClass::HomeUI);
}

void HackScreen::OpentStarLevelUI() {
    auto* canvas = API::UI::CanvasManager::Ins();
    if (!canvas) return;
    LeaveTitle();
    // The level draws its own curtain as its first step comes in.
    canvas->OpenUI(StaticClass::StarLevelUI, {}, 99, false);
}

void HackScreen::OpentSleepLessonRoom() {
    auto* canvas = API::UI::CanvasManager::Ins();
    TutorialGUI* lessons = TutorialGUI::Ins();
    if (!canvas || !lessons) return;
    engine::Node* seat = nullptr;
    if (FurnitureManager* room = FurnitureManager::Ins())
        for (auto& piece : room->ListFurniture) {
            if (!piece) continue;
            // Takes the first existing piece as a fallback and replaces it with the first one that
            // has a Seat, where the search stops. For a lamp, a table and a sofa with a Seat, seat
            // is the lamp, stays the lamp, then becomes the sofa.
            if (!seat || piece->GetNode()->GetComponent<Seat>()) seat = piece->GetNode();
            if (piece->GetNode()->GetComponent<Seat>()) break;
        }
    engine::Node* pet = nullptr;
    if (CharacterManager* pets = CharacterManager::Ins())
        for (auto& p : pets->listCharacter)
            if (p && !pet) pet = p->GetNode();
    // The pet's light goes round its body, not its feet.
    if (engine::Node* body =
            pet ? API::UI::TransformFindExtensions::FindDeepChild(pet, "animObject") : nullptr)
        pet = body;
    if (!seat || !pet) {
        Log::Warning("Debug panel: the sleep lesson needs a piece of furniture and a pet in the room");
        return;
    }
    LeaveTitle();
    // The home controls are opened before the lesson starts, so the lesson is played over the room
    // and not over the title.
    canvas->OpenUI(StaticClass::GamePlayUI, {false, false, 0.1f}, 99, true);
    lessons->PlayTutorialSleep(seat, pet);
}

void HackScreen::OpentBrushLessonUI() {
    auto* canvas = API::UI::CanvasManager::Ins();
    TutorialGUI* lessons = TutorialGUI::Ins();
    if (!canvas || !lessons) return;
    StaticDataManager* data = StaticDataManager::Ins();
    if (!data || data->petData.listPet.empty()) {
        Log::Warning("Debug panel: the pet list is empty");
        return;
    }
    LeaveTitle();
    // The lesson needs the tool and pet of the opened screen, so this check can only come after
    // the title has closed. The cast gives null if nothing was opened or the screen is of another
    // type. On a failure here the brushing screen stays open without a lesson.
    auto* care = dynamic_cast<BaseCareUI*>(
        canvas->OpenUI(StaticClass::BrushTeethUI, {data->petData.listPet[0].skin}, 99, false));
    if (!care || care->Tool.empty() || !care->Tool[0] || !care->Character) {
        Log::Warning("Debug panel: the tooth brushing screen has no brush or pet for the lesson");
        return;
    }
    // The pet's light goes where the brush is used, not on its feet.
    engine::Node* mouth =
        care->Character->suggestPoint ? care->Character->suggestPoint.Get() : care->Character->GetNode();
    // The first tool is taken as the one to use, and the pet's own node stands in when it has no
    // suggestPoint.
    lessons->PlayTutorialBrushTeeth(care->Tool[0]->GetNode(), mouth);
}
