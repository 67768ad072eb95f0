/*
 * Runs the title screen: opening it starts the background music, and its buttons lead to the game
 * and to the parents' check. A press on play looks up the saved "askage" value; when it is set,
 * the curtain and the game screen follow at once, otherwise the age popup receives that same step
 * as its parameter.
 */
#include "game/screens/HomeUI.h"

#include <functional>

#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/TransitionGUI.h"

using namespace engine;

PAWCARE_COMPONENT(HomeUI, "HomeUI") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("PlayBtn", &HomeUI::PlayBtn);
    f.Ref("ParentsBtn", &HomeUI::ParentsBtn);
}

void HomeUI::Start() {
    // Without PlayBtn nothing is wired, ParentsBtn included, and wired_ stays false.
    if (wired_ || !PlayBtn) return;
    wired_ = true;
    PlayBtn->onClick.Add([this] { PlayBtnOnClick(); });
    if (ParentsBtn) ParentsBtn->onClick.Add(this, [this] { OpenParentGate(); });
}

void HomeUI::Init(const API::UI::InitParams&) {
    if (AudioManager* audio = AudioManager::Ins()) audio->PlayBGMusic(0);
}

void HomeUI::PlayBtnOnClick() {
    Ref<HomeUI> self = this;
    std::function<void()> play = [self] {
        if (TransitionGUI* curtain = TransitionGUI::Ins()) {
            curtain->ShowTransition([self] {
                auto* canvas = API::UI::CanvasManager::Ins();
                if (!canvas) return;
                canvas->OpenUI(StaticClass::GamePlayUI, {false, false, 1.6f}, 99, true);
                // The title may be gone by the time the curtain calls back, so self is tested
                // before it is closed.
                if (self) canvas->CloseUI(self.Get());
            });
        }
    };
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (save && save->LoadDataPrefs("askage") != 0) {
        play();
        return;
    }
    if (auto* canvas = API::UI::CanvasManager::Ins()) canvas->OpenUI(StaticClass::AgePopup, {play}, 99, true);
    // Saved as soon as the question is requested, not once it is answered. Without a save manager
    // the question comes at every press.
    if (save) save->SaveDataPrefs("askage", 1);
}

void HomeUI::OpentHackScreen() {
    if (auto* canvas = API::UI::CanvasManager::Ins()) canvas->OpenUI(StaticClass::HackScreen, {}, 99, true);
}

void HomeUI::OpenParentGate() {
    if (auto* canvas = API::UI::CanvasManager::Ins()) canvas->OpenUI(StaticClass::ParentGate, {}, 99, true);
}
