#include "game/screens/LoadingScene.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/RasterCache.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "game/services/AdsManager.h"

using namespace engine;

PAWCARE_COMPONENT(LoadingScene, "LoadingScene") {
    f.Ref("fillImage", &LoadingScene::fillImage);
}

void LoadingScene::Start() {
    CallLater(0.5f, [this] { StartRoutine(WaitLoading()); });
}

void LoadingScene::FillTo(float value, float seconds) {
    if (!fillImage) return;
    Ref<Image> img = fillImage;
    DOTween::To(
        this, [img] { return img ? img->fillAmount : 0.f; },
        [img](float v) {
            if (img) img->fillAmount = v;
        },
        value, seconds)
        .SetTarget(img.Get());
}

Routine LoadingScene::WaitLoading() {
    FillTo(0.2f, 0.3f);
    co_await WaitSeconds{0.3f};
    co_await WaitSeconds{0.5f};

    AdsManager* ads = AdsManager::Instance();
    if (ads) ads->Init();
    // The second launch gives the advert service longer to get ready.
    float d = 1, t = 2;
    if (ads && ads->openGameCount == 1) {
        d = 2;
        t = 3;
    }
    FillTo(0.7f, d);
    co_await WaitSeconds{d};

    auto home = SceneManager::LoadSceneAsync("Home", LoadSceneMode::Additive);
    FillTo(1, t);
    co_await WaitSeconds{t};
    WaitUntil homeLoaded{[home] { return home->isDone; }};
    co_await homeLoaded;
    // The title never opens on art still being rasterised: on a first start (or a slow phone) the full
    // bar waits for the pictures to be on disk; with them there from an earlier start it waits for
    // nothing. Headless runs rasterise as they draw, so nothing is ever pending there.
    constexpr double kMostArtWait = 20;
    double artWaitStart = Time::unscaledTime;
    WaitUntil artReady{[artWaitStart] {
        return RasterCache::Pending() == 0 || Time::unscaledTime - artWaitStart >= kMostArtWait;
    }};
    co_await artReady;

    if (AdsManager* a = AdsManager::Instance()) a->ShowAOA({}, false);
    co_await WaitSeconds{0.2f};
    if (fillImage) DOTween::Kill(fillImage.Get());
    SceneManager::UnloadSceneAsync("Idle");
    SceneManager::UnloadSceneAsync("Loading");
}
