/*
 * Connects a mini-game's play to the save data, the flow events on GameManager and the popups on
 * CanvasManager. Init records the first play and takes over the three flow events, so a popup that
 * raises one reaches the game that was opened last. Stopping, resuming and the decision whether a
 * pause is allowed stay with the derived game. Close records the time, opens the hub and destroys
 * the node, in that order.
 */
#include "game/minigames/BaseMiniGameUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/minigames/MinigameItem.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"
#include "game/screens/HackManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;
using API::UI::CanvasManager;

PAWCARE_COMPONENT(BaseMiniGameUI, "BaseMiniGameUI") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("PauseBtn", &BaseMiniGameUI::PauseBtn);
}

void BaseMiniGameUI::LogEvent(const std::string& name) {
    if (HandleAnalytics* analytics = HandleAnalytics::Instance()) analytics->LogEventWithString(name);
}

void BaseMiniGameUI::Start() {
    // Start may run again; the flag keeps the button at one handler.
    if (wired_) return;
    wired_ = true;
    if (PauseBtn) PauseBtn->onClick.Add(this, [this] { PauseBtnOnClick(); });
}

void BaseMiniGameUI::Init(const API::UI::InitParams& initParams) {
    BaseUIMenu::Init(initParams);
    if (DynamicDataManager* save = DynamicDataManager::Ins())
        if (save->LoadDataPrefs(PlayedKey()) == 0) save->SaveDataPrefs(PlayedKey(), 1);
    RegisterSlots();
}

void BaseMiniGameUI::RegisterSlots() {
    GameManager* flow = GameManager::Ins();
    if (!flow) return;
    // The events live on GameManager rather than on this screen, so handlers left by an earlier
    // game are removed before the new ones go in.
    flow->ContinueMinigame.Clear();
    flow->ContinueMinigame.Add(this, [this] { ResumeGame(); });
    flow->QuitMinigame.Clear();
    flow->QuitMinigame.Add(this, [this] {
        if (CanvasManager* canvas = CanvasManager::Ins()) canvas->CloseUI(this);
    });
    flow->RestartMinigame.Clear();
    flow->RestartMinigame.Add(this, [this] {
        CanvasManager* canvas = CanvasManager::Ins();
        if (!canvas) return;
        // Copied first: closing destroys this screen.
        std::string name = ScreenName();
        canvas->CloseUI(this);
        canvas->OpenUI(name, {}, 99, false);
    });
}

void BaseMiniGameUI::PauseBtnOnClick() {
    CanvasManager* canvas = CanvasManager::Ins();
    // The IsOpen check keeps a second tap from stacking another pause popup.
    if (!CanPause() || !canvas || canvas->IsOpen(StaticClass::PausePopup)) return;
    StopGame();
    canvas->OpenUI(StaticClass::PausePopup, {}, 99, true);
}

void BaseMiniGameUI::CheckHack() {
    if (!PauseBtn) return;
    if (auto* image = PauseBtn->GetNode()->GetComponent<Image>()) image->SetAlpha(HackManager::UIAlpha());
}

void BaseMiniGameUI::OpenOffer(TypeAdsMiniGame type, float bar, int hearts, std::function<void()> revive,
                               const std::string& rewardEvent, const std::string* trackName) {
    // The reward can arrive after this screen is gone; the reference is tested first because
    // revive may use the destroyed screen.
    Ref<BaseMiniGameUI> self = this;
    std::function<void()> reward = [self, revive = std::move(revive), rewardEvent] {
        if (!self) return;
        if (revive) revive();
        LogEvent(rewardEvent);
    };
    API::UI::InitParams params{ScreenName() == StaticClass::GameMemoryUI, bar, hearts, type, reward};
    if (trackName) params.emplace_back(*trackName);
    if (CanvasManager* canvas = CanvasManager::Ins())
        canvas->OpenUI(StaticClass::AdsMiniGamePopup, params, 99, true);
}

void BaseMiniGameUI::Close() {
    BaseUIMenu::Close();
    // The key comes from ScreenName, so the time is saved before the node is destroyed below.
    if (DynamicDataManager* save = DynamicDataManager::Ins())
        save->SaveDataDateTime(MinigameItem::CoolDownKey(ScreenName()), DateTime::Now());
    if (CanvasManager* canvas = CanvasManager::Ins()) canvas->OpenUI(StaticClass::MiniGameUI, {}, 99, true);
    Node::Destroy(GetNode());
}
