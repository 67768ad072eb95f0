/*
 * Pays and shows the result of a care service, then hands the player back to the room. Init reads
 * the opening data, credits the reward and starts the heart bar's reveal; RevealDone follows it,
 * sends the icons to the bars and starts both the rating step and the wait before closing. kept_
 * carries the hearts from Init to the reveal and to Picture. CloseBtnOnClick acts only once that
 * wait is over, and undoes the advert layout that Init set up.
 */
#include "game/screens/VictoryMRECTop.h"

#include <any>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/harness/StatePicture.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/care/BaseCareUI.h"
#include "game/care/CharacterUI.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/guidance/SuggestObject.h"
#include "game/home/CharacterManager.h"
#include "game/home/HeartProcessBar.h"
#include "game/hud/CurrencyBar.h"
#include "game/hud/CurrencyEffect.h"
#include "game/hud/CurrencyReward.h"
#include "game/pets/Character.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/HackManager.h"
#include "game/services/AdsManager.h"

using namespace engine;

PAWCARE_COMPONENT(VictoryMRECTop, "VictoryMRECTop") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("Panel", &VictoryMRECTop::Panel);
    f.Ref("CharAnim", &VictoryMRECTop::CharAnim);
    f.Ref("CloseBtn", &VictoryMRECTop::CloseBtn);
    f.Ref("CloseText", &VictoryMRECTop::CloseText);
    f.Ref("heartProcessBar", &VictoryMRECTop::heartProcessBar);
    f.Ref("coinsBar", &VictoryMRECTop::coinsBar);
    f.Ref("heartBar", &VictoryMRECTop::heartBar);
    f.Array("coins", &VictoryMRECTop::coins);
    f.Array("heart", &VictoryMRECTop::heart);
}

namespace {

int Pref(const char* key) {
    // Without a save manager the answer is 0, on which CheckRate tries the rating popup.
    DynamicDataManager* save = DynamicDataManager::Ins();
    return save ? save->LoadDataPrefs(key) : 0;
}

void RequestInterstitial() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
}

}  // namespace

void VictoryMRECTop::Start() {
    WireOnce();
}

void VictoryMRECTop::WireOnce() {
    // Start and Init both come here and either may be first; the flag stops a second click handler
    // and a second picture section.
    if (wired_) return;
    wired_ = true;
    Ref<VictoryMRECTop> self = this;
    if (CloseBtn)
        CloseBtn->onClick.Add([self] {
            if (self) self->CloseBtnOnClick();
        });
    CurrencyBar::FollowBalances(coinsBar.Get(), heartBar.Get());
    StatePicture::AddSection(
        "result", [this] { return Picture(); }, this);
}

void VictoryMRECTop::Init(const API::UI::InitParams& initParams) {
    WireOnce();
    // The screen can be opened again, so what the last visit left behind is reset before the new
    // data is read.
    closing_ = false;
    isEnableCloseBtn = false;
    taskSuggest.Stop();
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideBanner();
        ads->ShowMREC();
    }

    // Opened without the kept hearts, the service still pays its coins and no heart.
    kept_ = {false, false, false};
    if (initParams.size() > 0) {
        // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
        // argument counts like a missing one.
        if (auto* k = std::any_cast<std::array<bool, 3>>(&initParams[0]))
            kept_ = *k;
        else
            Log::Warning("VictoryMRECTop opened without the kept hearts; paying no heart");
    }
    // Cleared so that the skin of an earlier opening is not applied again.
    petSkinSave.reset();
    if (initParams.size() > 1)
        if (auto* p = std::any_cast<std::shared_ptr<PetSkinSave>>(&initParams[1])) petSkinSave = *p;
    if (initParams.size() > 2)
        if (auto* s = std::any_cast<std::shared_ptr<Sprite>>(&initParams[2]); s && *s && Panel)
            Panel->sprite = *s;
    float fill = 0;
    if (initParams.size() > 3)
        if (auto* f = std::any_cast<float>(&initParams[3])) fill = *f;

    // The reward is the child's the moment the service is done: credited now, once per opening, so
    // leaving during the reveal or the flight loses nothing. The icons only count it into view.
    int hearts = 0;
    for (bool k : kept_) hearts += k ? 1 : 0;
    CurrencyReward::Pay(CurrencyUnit::heart, hearts);
    // The coin icons set the sum, empty slots included: kept hearts of true, false, true and four
    // coin slots pay 2 hearts and 4 coins.
    CurrencyReward::Pay(CurrencyUnit::coins, static_cast<int>(coins.size()));
    if (coinsBar) coinsBar->LoadCurrency();
    if (heartBar) heartBar->LoadCurrency();

    if (CharAnim) {
        if (petSkinSave) CharAnim->SetUpSkin(*petSkinSave);
        CharAnim->PlayAnimation(0, StaticClass::idle2, true);
    }
    for (auto& icon : heart)
        if (icon) icon->Setup(false);
    for (auto& icon : coins)
        if (icon) icon->Setup(false);
    if (heartProcessBar) {
        heartProcessBar->Setting(kept_, fill);
        Ref<VictoryMRECTop> self = this;
        heartProcessBar->CalculateResult([self] {
            if (self) self->RevealDone();
        });
    } else {
        // With no bar to report the end of the reveal, the rest must be started here or the close
        // button would not be enabled.
        RevealDone();
    }
    // At 0 the request is left to CheckRate, which makes it after the rating popup; other values
    // make none here.
    if (Pref("rate") == 1) RequestInterstitial();
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(8);

    float a = HackManager::UIAlpha();
    if (CloseBtn)
        if (auto* image = CloseBtn->GetNode()->GetComponent<Image>()) image->SetAlpha(a);
    if (coinsBar) coinsBar->FadeAll(a);
    if (heartBar) heartBar->FadeAll(a);
    if (CloseText) CloseText->SetAlpha(a);
}

void VictoryMRECTop::SetupHeartAndCoins(const std::array<bool, 3>& result) {
    // Stops at the shorter of the two lists, so a heart icon beyond the third is left alone.
    for (size_t i = 0; i < heart.size() && i < result.size(); ++i)
        if (heart[i]) heart[i]->Setup(result[i]);
    for (auto& icon : coins)
        if (icon) icon->Setup(true);
}

void VictoryMRECTop::RevealDone() {
    SetupHeartAndCoins(kept_);
    Node* toHearts = heartBar ? heartBar->GetNode() : nullptr;
    Node* toCoins = coinsBar ? coinsBar->GetNode() : nullptr;
    for (auto& icon : heart)
        if (icon && icon->haveClaim) icon->Claim(toHearts);
    for (auto& icon : coins)
        if (icon && icon->haveClaim) icon->Claim(toCoins);
    CheckRate();
    // Runs alongside the rating step, not after it: the button starts to answer after its 1.5 s
    // wait even if the popup is still up.
    StartRoutine(WaitEnableClose());
}

Routine VictoryMRECTop::WaitEnableClose() {
    co_await WaitSeconds{1.5f};
    isEnableCloseBtn = true;
}

void VictoryMRECTop::CheckRate() {
    if (Pref("rate") == 0) {
        Ref<VictoryMRECTop> self = this;
        // Serves both as the popup's argument and as the fallback when it cannot open. The advert
        // is requested even if this screen is gone; the hint needs the screen.
        std::function<void()> after = [self] {
            RequestInterstitial();
            if (self) self->StartSuggestWait();
        };
        auto* canvas = API::UI::CanvasManager::Ins();
        if (canvas && canvas->OpenUI(StaticClass::RatePopup, {after}, 99, true)) return;
        // No rating popup to show: go on as if it had closed.
        after();
        return;
    }
    StartSuggestWait();
}

void VictoryMRECTop::StartSuggestWait() {
    taskSuggest.Stop();
    taskSuggest = StartRoutine(WaitSuggestClick());
}

Routine VictoryMRECTop::WaitSuggestClick() {
    co_await WaitSeconds{BaseCareUI::SuggestDelay()};
    if (SuggestObject* hand = SuggestObject::Ins(); hand && CloseBtn) hand->SuggestClick(CloseBtn->GetNode());
}

void VictoryMRECTop::CloseBtnOnClick() {
    if (!isEnableCloseBtn || closing_) return;
    // Set before any other step, so a second tap cannot complete the service or open the room
    // twice.
    closing_ = true;
    taskSuggest.Stop();
    if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
    RequestInterstitial();
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBanner();
        ads->HideMREC();
    }
    if (CharacterManager* pets = CharacterManager::Ins()) {
        if (Character* pet = pets->characterPlayingService.Get()) pet->CompleteService();
        pets->characterPlayingService.Reset();
    }
    auto* canvas = API::UI::CanvasManager::Ins();
    // The room is opened before this screen is closed; with no canvas the screen closes itself.
    if (canvas) canvas->OpenUI(StaticClass::GamePlayUI, {false, false, 0.1f}, 99, true);
    if (canvas)
        canvas->CloseUI(this);
    else
        Close();
}

nlohmann::json VictoryMRECTop::Picture() const {
    int flying = 0;
    for (auto* list : {&coins, &heart})
        for (auto& icon : *list)
            if (icon && icon->GetNode()->ActiveSelf() && icon->haveClaim) flying++;
    SuggestObject* hand = SuggestObject::Ins();
    Node* pointed = hand ? hand->Target() : nullptr;
    // Adding the flags counts them: true, false, true gives 2.
    return {{"hearts", kept_[0] + kept_[1] + kept_[2]},
            {"hand", pointed ? nlohmann::json(pointed->Name()) : nlohmann::json(nullptr)},
            {"closeEnabled", isEnableCloseBtn && !closing_},
            {"iconsInFlight", flying},
            {"open", GetNode()->ActiveInHierarchy()}};
}
