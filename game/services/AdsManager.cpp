#include "game/services/AdsManager.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/DOVirtual.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/CanvasManager.h"
#include "platform/AdNetworkProvider.h"

namespace {

engine::Image* AdPicture(const char* name, engine::Node* parent, const char* sprite, engine::Vec2 size,
                         engine::Vec2 at) {
    engine::Node* node = engine::Node::Create(name, parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    if (size.x <= 0) {
        rect->SetStretchAll();
    } else {
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->sizeDelta = size;
        rect->anchoredPosition = at;
    }
    auto* image = node->AddComponent<engine::Image>();
    image->sprite = engine::Sprite::Load(sprite);
    return image;
}

}  // namespace

void AdsManager::Start() {
    openGameCount = std::max(engine::Prefs::GetInt("OpenGameCount", 0), 0);
    engine::Prefs::SetInt("OpenGameCount", engine::SaturatingAdd(openGameCount, 1));
}

void AdsManager::Init() {
    // Start-up calls this from two places; the service starts once per run.
    if (initialised_) return;
    initialised_ = true;
    engine::Log::Info("Advert service started (launch {})", engine::SaturatingAdd(openGameCount, 1));
    platform::AdNetworkProvider::Get().Initialize({});
}

void AdsManager::ShowInterstitial(bool) {}

void AdsManager::ShowRewarded(std::function<void()> callback, const std::string& where,
                              std::function<void()> onNoADS) {
    if (isTestReward) {
        if (callback) callback();
        return;
    }
    placement = where;
    auto* canvas = API::UI::CanvasManager::Ins();
    if (rewardedShowing_ || !canvas || canvas->UILayerParents.size() < 3 || !canvas->UILayerParents[2]) {
        engine::Log::Warning("Rewarded advert '{}' not available", where);
        if (onNoADS) onNoADS();
        return;
    }
    engine::Log::Info("Rewarded advert '{}' showing", where);
    callbackReward = std::move(callback);
    // Our own advert: a dimmed screen, a pulsing TV and a bar that fills while it plays. It covers every
    // screen, so nothing underneath can be tapped meanwhile.
    engine::Node* ad = engine::Node::Create("RewardedAd", canvas->UILayerParents[2].Get());
    ad->AddComponent<engine::RectTransform>()->SetStretchAll();
    rewardedShowing_ = ad;
    // The game stands still behind a full-screen advert; the advert itself runs on real time.
    engine::Time::HoldPause(StaticClass::PauseAdvert);
    AdPicture("Backdrop", ad, "Sprites/Popup/backdrop", {0, 0}, {0, 0})->color = {0, 0, 0, 0.85f};
    engine::Node* tv = AdPicture("Show", ad, "Sprites/Popup/icon_watch_ad", {420, 420}, {0, 80})->GetNode();
    engine::DOScale(tv, 1.1f, 0.4f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
    AdPicture("BarFrame", ad, "Sprites/Loading/loading_bar_frame", {880, 96}, {0, -250});
    engine::Image* fill = AdPicture("BarFill", ad, "Sprites/Loading/loading_bar_fill", {880, 96}, {0, -250});
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillAmount = 0;
    engine::DOTween::To(
        ad, [fill] { return fill->fillAmount; }, [fill](float v) { fill->fillAmount = v; }, 1.f,
        rewardedSeconds)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true);
    engine::DOVirtual::DelayedCall(
        this, rewardedSeconds,
        [this] {
            engine::Log::Info("Rewarded advert '{}' watched to the end", placement);
            if (rewardedShowing_) engine::Node::Destroy(rewardedShowing_.Get());
            rewardedShowing_.Reset();
            engine::Time::ReleasePause(StaticClass::PauseAdvert);
            std::function<void()> reward = std::move(callbackReward);
            callbackReward = {};
            if (reward) reward();
        },
        true);
}

void AdsManager::ShowBanner() {}
void AdsManager::HideBanner() {}
void AdsManager::ShowMREC() {}
void AdsManager::HideMREC() {}
void AdsManager::ShowAOA(std::function<void()>, bool) {}

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(AdsManager, "AdsManager") {
    f.Field("dontDestroyOnLoad", &AdsManager::dontDestroyOnLoad);
    f.Field("isTestReward", &AdsManager::isTestReward);
    f.Field("rewardedSeconds", &AdsManager::rewardedSeconds);
}
