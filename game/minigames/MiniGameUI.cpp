/*
 * Shows the hub of mini-game cards. Each Init refreshes the hearts and the cards' status, slides
 * the content in with scrolling and closing blocked, and afterwards starts a pulse on the game to
 * try next. The cards handle their own taps; the hub itself handles only its close button and
 * heart changes.
 */
#include "game/minigames/MiniGameUI.h"

#include "engine/core/Node.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/hud/CurrencyBar.h"
#include "game/minigames/MinigameItem.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/Timer.h"
#include "game/services/AdsManager.h"

using namespace engine;
using API::UI::CanvasManager;

PAWCARE_COMPONENT(MiniGameUI, "MiniGameUI") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("CloseBtn", &MiniGameUI::CloseBtn);
    f.Ref("MemoryBtn", &MiniGameUI::MemoryBtn);
    f.Ref("DriveBtn", &MiniGameUI::DriveBtn);
    f.Ref("scroll", &MiniGameUI::scroll);
    f.Ref("content", &MiniGameUI::content);
    f.Array("minigameItem", &MiniGameUI::minigameItem);
    f.Ref("heartBar", &MiniGameUI::heartBar);
}

void MiniGameUI::Awake() {
    // Each card as the child sees it: its game, whether it is locked, open or resting, and for how long.
    StatePicture::AddSection(
        "minigames",
        [this] {
            nlohmann::json cards = nlohmann::json::array();
            for (auto& item : minigameItem) {
                if (!item) continue;
                // Indexed by the status value, so the order must match StatusMinigameItem.
                static const char* kStatus[] = {"opened", "closed", "cooldown"};
                bool resting = item->status == StatusMinigameItem::cooldown;
                int left = resting ? static_cast<int>(item->GetTimeCoolDown()) : 0;
                std::string shown = resting && item->timerUI && item->timerUI->countDownText
                                        ? item->timerUI->countDownText->text
                                        : "";
                cards.push_back({{"name", item->GetNode()->Name()},
                                 {"game", item->nameMinigame},
                                 {"status", kStatus[static_cast<int>(item->status)]},
                                 {"secondsLeft", left},
                                 {"timer", shown}});
            }
            return nlohmann::json{
                {"open", GetNode()->ActiveInHierarchy()}, {"isAnim", isAnim}, {"cards", cards}};
        },
        this);
}

void MiniGameUI::Start() {
    // Guards against adding the handlers twice, which would run each of them twice per event.
    if (wired_) return;
    wired_ = true;
    if (CloseBtn) CloseBtn->onClick.Add(this, [this] { CloseBtnOnClick(); });
    if (DynamicDataManager* save = DynamicDataManager::Ins())
        save->OnNumHeartChange.Add(this, [this] {
            if (heartBar) heartBar->LoadCurrency();
        });
}

void MiniGameUI::Init(const API::UI::InitParams&) {
    if (heartBar) heartBar->LoadCurrency();
    for (auto& item : minigameItem)
        if (item) item->InitSetup();
    if (scroll) scroll->SetEnabled(false);
    isAnim = true;
    if (content) {
        // Stops a slide left over from an earlier opening; otherwise two tweens would move the
        // content at once and the older one could end isAnim too early.
        DOTween::Kill(content.Get());
        content->SetLocalPosition({-2000, 0, 0});
        // OutBack carries the content a little past x = 300 before it settles, so scrolling stays
        // off until the tween completes.
        DOLocalMove(content.Get(), {300, 0, 0}, 1.f).SetEase(Ease::OutBack).SetLink(this).OnComplete([this] {
            isAnim = false;
            if (scroll) scroll->SetEnabled(true);
            SuggestScaleMinigame();
        });
    } else {
        // With no content to slide there is no completion callback, so the same end steps run here
        // at once, apart from the scroll, which stays off.
        isAnim = false;
        SuggestScaleMinigame();
    }
    if (DynamicDataManager* save = DynamicDataManager::Ins()) save->SaveDataPrefs("firstopentminigameui", 1);
}

// Picks at most one card to pulse. The memory game comes first while its played key is still 0;
// the drive game follows once memory has been played, provided the saved value "5.Mirin" is 1 and
// drive is unplayed.
void MiniGameUI::SuggestScaleMinigame() {
    for (Node* card : {MemoryBtn.Get(), DriveBtn.Get()}) {
        if (!card) continue;
        DOTween::Kill(card);
        // A killed pulse leaves the card anywhere between 1 and 1.1, so the scale is reset before
        // a new one may start.
        card->SetLocalScale({1, 1, 1});
    }
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (!save) return;
    Node* pulse = nullptr;
    if (save->LoadDataPrefs("minigamememoryplay") == 0)
        pulse = MemoryBtn.Get();
    else if (save->LoadDataPrefs("5.Mirin") == 1 && save->LoadDataPrefs("minigamedriveplay") == 0)
        pulse = DriveBtn.Get();
    // Loops without end; the next call of this method is what kills it.
    if (pulse) DOScale(pulse, 1.1f, 0.5f).SetLoops(-1, LoopType::Yoyo);
}

void MiniGameUI::CloseBtnOnClick() {
    // A tap during the slide is dropped, not queued.
    if (isAnim) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
    CanvasManager* canvas = CanvasManager::Ins();
    if (!canvas) return;
    canvas->CloseUI(this);
    canvas->OpenUI(StaticClass::GamePlayUI, {false, false, 0.1f}, 99, true);
}
