/*
 * Drives one game's card in the hub. InitSetup works out from the save whether the card is closed,
 * opened or cooling down, and ChangeStatus shows that and runs the countdown. Each of the three
 * buttons acts in just one status: play when opened, a rewarded advert when cooling down, unlock
 * when closed. They share busy_, which stops a second action until InitSetup clears it at the
 * hub's next opening.
 */
#include "game/minigames/MinigameItem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/Timer.h"
#include "game/screens/TransitionGUI.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/RemoteConfigData.h"

using namespace engine;
using API::UI::CanvasManager;

PAWCARE_ENUM(StatusMinigameItem, {"opened", StatusMinigameItem::opened},
             {"closed", StatusMinigameItem::closed}, {"cooldown", StatusMinigameItem::cooldown});

PAWCARE_COMPONENT(MinigameItem, "MinigameItem") {
    f.Field("status", &MinigameItem::status);
    f.Ref("UnlockBtn", &MinigameItem::UnlockBtn);
    f.Ref("lockObject", &MinigameItem::lockObject);
    f.Ref("lockTimerObject", &MinigameItem::lockTimerObject);
    f.Field("idUnlock", &MinigameItem::idUnlock);
    f.Ref("CurBtn", &MinigameItem::CurBtn);
    f.Ref("PlayRewardBtn", &MinigameItem::PlayRewardBtn);
    f.Field("nameMinigame", &MinigameItem::nameMinigame);
    f.Field("coolDownTime", &MinigameItem::coolDownTime);
    f.Ref("timerUI", &MinigameItem::timerUI);
}

namespace {

void LogEvent(const std::string& name) {
    if (HandleAnalytics* analytics = HandleAnalytics::Instance()) analytics->LogEventWithString(name);
}

}  // namespace

void MinigameItem::Start() {
    if (wired_) return;
    wired_ = true;
    if (CurBtn) CurBtn->onClick.Add(this, [this] { OnCurBtnOnClick(); });
    if (PlayRewardBtn) PlayRewardBtn->onClick.Add(this, [this] { OnPlayRewardBtnOnClick(); });
    if (UnlockBtn) UnlockBtn->onClick.Add(this, [this] { UnlockBtnOnClick(); });
}

void MinigameItem::InitSetup() {
    busy_ = false;
    // Must be read before ChangeStatus, because the countdown length comes from GetTimeCoolDown,
    // which uses it.
    coolDownTime = RemoteConfigData::TIME_COOLDOWN();
    DynamicDataManager* save = DynamicDataManager::Ins();
    // Without a save, or with any value but 1 under idUnlock, the card counts as locked and its
    // cooldown is not looked at.
    if (!save || save->LoadDataPrefs(idUnlock) != 1) {
        ChangeStatus(StatusMinigameItem::closed);
        return;
    }
    ChangeStatus(StatusMinigameItem::opened);
    if (HaveCoolDown()) ChangeStatus(StatusMinigameItem::cooldown);
}

// Tells only that a start date is stored, not that time is left. A date long past still puts the
// card into cooldown, with 0 s to count, and the timer's callback is what opens it.
bool MinigameItem::HaveCoolDown() const {
    DynamicDataManager* save = DynamicDataManager::Ins();
    return save && save->LoadDataDateTime(CoolDownKey(nameMinigame)) != StaticClass::DATE_TIME_DEFAULT;
}

// Seconds of rest left, from 0 to coolDownTime. With a cooldown of 600, a start 150 s ago leaves
// 450, and a start 100 s in the future gives 700, cut to 600. Without a save or a stored date the
// whole cooldown is returned.
double MinigameItem::GetTimeCoolDown() const {
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (!save) return coolDownTime;
    DateTime start = save->LoadDataDateTime(CoolDownKey(nameMinigame));
    if (start == StaticClass::DATE_TIME_DEFAULT) return coolDownTime;
    double elapsed = DateTime::Now().SecondsSince(start);
    // A date moved back (or a new time zone) makes the elapsed time negative: the rest never grows
    // beyond one whole cooldown.
    return std::clamp(coolDownTime - elapsed, 0.0, static_cast<double>(coolDownTime));
}

// Sets the status and both overlays together, so they cannot disagree. Entering cooldown also
// starts the timer, which calls back here with opened when it ends; the stored date is not
// touched.
void MinigameItem::ChangeStatus(StatusMinigameItem s) {
    status = s;
    if (lockObject) lockObject->SetActive(s == StatusMinigameItem::closed);
    if (lockTimerObject) lockTimerObject->SetActive(s == StatusMinigameItem::cooldown);
    if (s == StatusMinigameItem::cooldown && timerUI)
        timerUI->CountDown(static_cast<int>(GetTimeCoolDown()),
                           [this] { ChangeStatus(StatusMinigameItem::opened); });
}

void MinigameItem::OpenGame() {
    // Copied because the step may run later, behind the curtain, and should not depend on this
    // card, whose hub it closes.
    std::string name = nameMinigame;
    // The hub steps aside behind the curtain; the game's close brings it back.
    auto step = [name] {
        CanvasManager* canvas = CanvasManager::Ins();
        if (!canvas) return;
        if (canvas->IsOpen(StaticClass::MiniGameUI)) canvas->CloseUI(StaticClass::MiniGameUI);
        canvas->OpenUI(name, {}, 99, false);
    };
    if (TransitionGUI* curtain = TransitionGUI::Ins())
        curtain->ShowTransition(step);
    else
        step();
    if (AudioManager* audio = AudioManager::Ins()) audio->PlayBGMusic(2);
}

void MinigameItem::OnCurBtnOnClick() {
    if (status != StatusMinigameItem::opened || busy_) return;
    // Set before the advert is requested, so a second tap cannot open the game twice.
    busy_ = true;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
    if (nameMinigame == StaticClass::GameMemoryUI)
        LogEvent("play_memory");
    else if (nameMinigame == StaticClass::GameDriveUI)
        LogEvent("play_drive");
    OpenGame();
}

// Lets the player skip the rest of a cooldown. The status stays cooldown throughout; the reward
// opens the game directly.
void MinigameItem::OnPlayRewardBtnOnClick() {
    AdsManager* ads = AdsManager::Instance();
    // A second tap while the advert runs, or after it rewarded, starts nothing more.
    if (status != StatusMinigameItem::cooldown || busy_ || !ads || ads->IsShowingRewarded()) return;
    // The advert may outlast the card, so the callback holds a Ref and checks it before use.
    Ref<MinigameItem> self = this;
    ads->ShowRewarded(
        [self] {
            if (!self || self->busy_) return;
            // Set only when the reward arrives: an advert that ends without one leaves the button
            // usable.
            self->busy_ = true;
            self->OpenGame();
        },
        "", {});
    // Logged at the request, rewarded or not; the memory game's name keeps its trailing blank.
    LogEvent(nameMinigame == StaticClass::GameMemoryUI ? "skipcd_memory " : "skipcd_drive");
}

void MinigameItem::UnlockBtnOnClick() {
    if (status != StatusMinigameItem::closed || busy_) return;
    busy_ = true;
    CanvasManager* canvas = CanvasManager::Ins();
    if (!canvas) return;
    // The hub closes first, then the main screen opens, and the popup comes last, given this
    // card's unlock id.
    canvas->CloseUI(StaticClass::MiniGameUI);
    canvas->OpenUI(StaticClass::GamePlayUI, {false, false, 0.1f}, 99, true);
    canvas->OpenUI(StaticClass::ClubPopup, {idUnlock, Vec3{0, 177, 0}}, 99, true);
}
