/*
 * Shows the result of a won game and pays its hearts. Init pays first and then runs a two-second
 * counter, with the buttons shrunk to nothing until it ends. isCounting is the lock between the
 * two halves: while it is set, both click handlers return without doing anything. Leaving goes
 * through LeaveThen with one of GameManager's slots, at once for quitting and after a rewarded
 * advert for replaying.
 */
#include "game/screens/CompletePopup.h"

#include <any>
#include <cmath>

#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOVirtual.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/hud/CurrencyBar.h"
#include "game/hud/CurrencyReward.h"
#include "game/screens/AudioManager.h"
#include "game/screens/GameManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_COMPONENT(CompletePopup, "CompletePopup") {
    f.template Base<MinigamePopup>();
    f.Ref("TextHeart", &CompletePopup::TextHeart);
    f.Ref("heartBar", &CompletePopup::heartBar);
    f.Ref("heartEffectParent", &CompletePopup::heartEffectParent);
}

void CompletePopup::Start() {
    // A second Start would add the handlers again, and one tap would then run each of them twice.
    if (wired_) return;
    wired_ = true;
    for (Button* b : {Panel.Get(), CloseBtn.Get(), QuitBtn.Get()})
        if (b) b->onClick.Add(this, [this] { QuitBtnOnClick(); });
    if (RestartBtn) RestartBtn->onClick.Add(this, [this] { RestartBtnOnClick(); });
    if (DynamicDataManager* save = DynamicDataManager::Ins())
        save->OnNumHeartChange.Add(this, [this] {
            if (heartBar) heartBar->LoadCurrency();
        });
}

void CompletePopup::AddToPicture(nlohmann::json& picture) const {
    picture["hearts"] = countHeart;
    picture["counting"] = isCounting;
}

void CompletePopup::Init(const API::UI::InitParams& initParams) {
    if (heartBar) heartBar->LoadCurrency();
    std::vector<Node*> buttons{CloseBtn ? CloseBtn->GetNode() : nullptr,
                               QuitBtn ? QuitBtn->GetNode() : nullptr,
                               RestartBtn ? RestartBtn->GetNode() : nullptr};
    for (Node* b : buttons)
        if (b) b->SetLocalScale({0, 0, 1});
    MinigamePopup::Init(initParams);
    countHeart = 0;
    // The pointer form of any_cast gives null for a parameter of another type, so a wrong or
    // absent one leaves the count at 0, as does a negative number.
    if (!initParams.empty())
        if (auto* n = std::any_cast<int>(&initParams[0])) countHeart = std::max(0, *n);

    // Paid now, in one save write; the icons only fly the hearts into view.
    if (heartBar && countHeart > 0) {
        Vec3 from = heartEffectParent ? heartEffectParent->Position() : GetNode()->Position();
        heartBar->PayCurrency(from, countHeart, true, 0.6f);
    } else if (countHeart > 0) {
        // With no bar there are no icons to wait for, so the hearts are paid and reported as
        // landed in one go.
        CurrencyReward::Pay(CurrencyUnit::heart, countHeart);
        CurrencyReward::Landed(CurrencyUnit::heart, countHeart);
    }

    if (TextHeart) TextHeart->text = "";
    isCounting = true;
    // The running value is rounded down: with 5 hearts the text reads 2 after one second, at 2.5.
    // The completion step writes countHeart itself, so the last figure does not depend on
    // rounding.
    DOVirtual::Float(this, 0.f, static_cast<float>(countHeart), 2.f,
                     [this](float v) {
                         if (TextHeart) TextHeart->text = std::to_string(static_cast<int>(std::floor(v)));
                     })
        .SetEase(Ease::Linear)
        .OnComplete([this, buttons] {
            isCounting = false;
            if (TextHeart) TextHeart->text = std::to_string(countHeart);
            for (Node* b : buttons)
                if (b) DOScale(b, 1.f, 0.5f).SetEase(Ease::OutBack);
        });
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(8);
}

void CompletePopup::QuitBtnOnClick() {
    if (Busy() || isCounting) return;
    RequestInterstitial();
    if (HandleAnalytics* analytics = HandleAnalytics::Instance())
        analytics->LogEventWithString("quit_complete");
    LeaveThen(&GameManager::QuitMinigame);
}

void CompletePopup::RestartBtnOnClick() {
    AdsManager* ads = AdsManager::Instance();
    // Without an AdsManager there is no replay, since the advert is the only way to it.
    if (Busy() || isCounting || !ads || ads->IsShowingRewarded()) return;
    if (HandleAnalytics* analytics = HandleAnalytics::Instance())
        analytics->LogEventWithString("replay_complete");
    // The advert can outlast the popup, so the reward callback checks that the popup still exists
    // and is not already leaving. The analytics event above counts requests to replay, not adverts
    // watched to the end.
    Ref<CompletePopup> self = this;
    ads->ShowRewarded(
        [self] {
            if (self && !self->leaving_) self->LeaveThen(&GameManager::RestartMinigame);
        },
        "", {});
}
