#include "game/screens/LoadingUI.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_COMPONENT(LoadingUI, "LoadingUI") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("LoadingFill", &LoadingUI::LoadingFill);
    f.Field("loadingTime", &LoadingUI::loadingTime);
    f.Array("Paw", &LoadingUI::Paw);
}

namespace {
Tween Fade(const Object* owner, const Ref<Image>& img, float to, float seconds) {
    return DOTween::To(
               owner, [img] { return img ? img->Alpha() : 0.f; },
               [img](float a) {
                   if (img) img->SetAlpha(a);
               },
               to, seconds)
        .SetEase(Ease::Linear)
        .SetTarget(img.Get());
}
}  // namespace

void LoadingUI::Init(const API::UI::InitParams&) {
    for (auto& p : Paw)
        if (p) p->color = {1, 1, 1, 0};
    // Each paw fades in over a second and out over the next, half a second after the one before: the
    // last one is out at 4 s, which is where the round starts again.
    paws_.Kill();
    paws_ = DOTween::Sequence(this);
    for (size_t i = 0; i < Paw.size() && i < 5; ++i) {
        float at = 0.5f * static_cast<float>(i);
        paws_.Insert(at, Fade(this, Paw[i], 1, 1));
        paws_.Insert(at + 1, Fade(this, Paw[i], 0, 1));
    }
    paws_.SetLoops(-1, LoopType::Restart);

    if (LoadingFill) LoadingFill->fillAmount = 0;
    bar_ = Fill(0.5f, loadingTime * 0.5f).OnComplete([this] { FirstHalfDone(); });
}

Tween LoadingUI::Fill(float to, float seconds) {
    Ref<Image> img = LoadingFill;
    return DOTween::To(
               this, [img] { return img ? img->fillAmount : 0.f; },
               [img](float v) {
                   if (img) img->fillAmount = v;
               },
               to, seconds)
        .SetEase(Ease::Linear);
}

void LoadingUI::FirstHalfDone() {
    if (HandleAnalytics* analytics = HandleAnalytics::Instance()) analytics->Initialize();
    if (AdsManager* ads = AdsManager::Instance()) ads->Init();
    if (GameManager* gm = GameManager::Ins()) StartRoutine(gm->WaitLoadData());
    bar_ = Fill(1, loadingTime * 0.5f).OnComplete([this] { BarFull(); });
}

void LoadingUI::BarFull() {
    // The title waits for the save: closing this screen would stop the loading routine it owns, and
    // play would start on an empty save that the first coin would write over the player's.
    GameManager* gm = GameManager::Ins();
    if (gm && !gm->isDataLoaded)
        StartRoutine(ShowTitleOnceLoaded());
    else
        ShowTitle();
}

Routine LoadingUI::ShowTitleOnceLoaded() {
    WaitUntil loaded{[] { return !GameManager::Ins() || GameManager::Ins()->isDataLoaded; }};
    co_await loaded;
    ShowTitle();
}

void LoadingUI::ShowTitle() {
    auto* canvas = API::UI::CanvasManager::Ins();
    if (canvas) canvas->OpenUI(StaticClass::HomeUI, {}, 99, true);
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBanner();
        ads->ShowAOA({}, false);
    }
    if (canvas) canvas->CloseUI(this);
}

void LoadingUI::Close() {
    paws_.Kill();
    bar_.Kill();
    BaseUIMenu::Close();
}
