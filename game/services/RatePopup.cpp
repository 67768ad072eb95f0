/*
 * Runs the rating popup from opening to close. Init resets the view, hides the medium rectangle
 * and keeps the caller's callback; the buttons then lead either to the store review or to a
 * comment, and both end in the exit animation. Close runs the callback and asks for the rectangle
 * again. The review needs two steps, a request and a launch, linked by hasReviewInfo_; when either
 * fails on the way to a review, the store page opens instead.
 */
#include "game/services/RatePopup.h"

#include <any>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/hud/AnimPopup.h"
#include "game/screens/CanvasManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"
#include "platform/ReviewProvider.h"
#include "platform/StorePageProvider.h"

using namespace engine;

PAWCARE_COMPONENT(RatePopup, "RatePopup") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("Anim", &RatePopup::Anim);
    f.Ref("CloseBtn", &RatePopup::CloseBtn);
    f.Ref("Panel", &RatePopup::Panel);
    f.Ref("SubmitBtn", &RatePopup::SubmitBtn);
    f.Ref("inputField", &RatePopup::inputField);
    f.Ref("star1", &RatePopup::star1);
    f.Ref("star2", &RatePopup::star2);
    f.Ref("star3", &RatePopup::star3);
    f.Ref("star4", &RatePopup::star4);
    f.Ref("star5", &RatePopup::star5);
    f.Array("star", &RatePopup::star);
    f.Field("storeUrl", &RatePopup::storeUrl);
}

void RatePopup::Start() {
    WireOnce();
}

// Called from both Start and Init, so the buttons work whichever runs first; wired_ keeps a click
// from being handled twice.
void RatePopup::WireOnce() {
    if (wired_) return;
    wired_ = true;
    Ref<RatePopup> self = this;
    auto wire = [self](const Ref<Button>& button, std::function<void(RatePopup&)> fn) {
        if (button)
            button->onClick.Add([self, fn] {
                if (self) fn(*self.Get());
            });
    };
    wire(SubmitBtn, [](RatePopup& p) { p.SubmitBtnOnClick(); });
    wire(CloseBtn, [](RatePopup& p) { p.NoThankBtnOnClick(); });
    wire(Panel, [](RatePopup& p) { p.NoThankBtnOnClick(); });
    const Ref<Button>* stars[] = {&star1, &star2, &star3, &star4, &star5};
    // The loop counts from 0 and the handler from 1: star1 passes 1 and star5 passes 5.
    for (int i = 0; i < 5; ++i) wire(*stars[i], [i](RatePopup& p) { p.StarBtnOnClick(i + 1); });
    if (inputField) inputField->characterLimit = kCommentLimit;
    StatePicture::AddSection(
        "rating",
        [this] {
            return nlohmann::json{{"open", GetNode()->ActiveInHierarchy()},
                                  {"stars", curStar},
                                  {"comment", inputField && inputField->GetNode()->ActiveInHierarchy()}};
        },
        this);
    // Requests the review flow ahead of time, so that five stars can usually launch it without
    // waiting. Nobody has asked for a review yet, so a failure here must not open the store page.
    InitReview(false);
}

bool RatePopup::Animating() const {
    return Anim && Anim->isAnimPlaying;
}

void RatePopup::Init(const API::UI::InitParams& initParams) {
    WireOnce();
    closing_ = false;
    curStar = 0;
    if (AdsManager* ads = AdsManager::Instance()) ads->HideMREC();
    ActionFinish = nullptr;
    // The pointer form of any_cast gives null for a different type, so the parameter must hold
    // exactly a std::function<void()>; anything else leaves the popup without a callback.
    if (!initParams.empty())
        if (auto* cb = std::any_cast<std::function<void()>>(&initParams[0])) ActionFinish = *cb;
    if (inputField) {
        inputField->characterLimit = kCommentLimit;
        inputField->SetText("");
        inputField->GetNode()->SetActive(false);
    }
    if (SubmitBtn) SubmitBtn->GetNode()->SetActive(false);
    // Transparent filled stars mean that nothing is chosen yet, in line with curStar = 0.
    for (auto& image : star)
        if (image) image->color = {1, 1, 1, 0};
    if (DynamicDataManager* save = DynamicDataManager::Ins()) save->SaveDataPrefs("rate", 1);
    if (Anim) Anim->OpentAnim();
}

void RatePopup::StarBtnOnClick(int index) {
    if (Animating() || closing_) return;
    curStar = index;
    // Fills the stars up to the chosen one: index 3 shows images 0, 1 and 2 and hides 3 and 4. A
    // lower choice later clears the extra ones.
    for (size_t i = 0; i < star.size(); ++i)
        if (star[i]) star[i]->SetAlpha(static_cast<int>(i) < index ? 1.f : 0.f);
    if (index < 5) {
        if (inputField) inputField->GetNode()->SetActive(true);
        if (SubmitBtn) SubmitBtn->GetNode()->SetActive(true);
        return;
    }
    LaunchReview();
    PlayExitAndClose();
}

void RatePopup::SubmitBtnOnClick() {
    if (closing_) return;
    if (HandleAnalytics* analytics = HandleAnalytics::Instance()) {
        analytics->LogEventWithParameterString("rate", "star", std::to_string(curStar));
        analytics->LogEventWithParameterString("rate", "content",
                                               inputField ? inputField->text : std::string());
    }
    if (Animating()) return;
    PlayExitAndClose();
}

void RatePopup::NoThankBtnOnClick() {
    if (Animating() || closing_) return;
    PlayExitAndClose();
}

void RatePopup::PlayExitAndClose() {
    // Stays true until the next Init, so further presses during the exit are ignored.
    closing_ = true;
    AnimPopup::ExitAndClose(Anim.Get(), this);
}

void RatePopup::Close() {
    API::UI::BaseUIMenu::Close();
    // Runs once: a second close of the same opening finds nothing to run.
    std::function<void()> finish = std::move(ActionFinish);
    // A moved-from std::function is in an unspecified state, so it is cleared explicitly. This
    // happens before the callback runs, so a callback that leads back into Close cannot start
    // itself again.
    ActionFinish = nullptr;
    if (finish) finish();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowMREC();
}

void RatePopup::InitReview(bool force, std::function<void()> then) {
    // Each request takes a new number, and only the newest may act. If the early request is number
    // 1 and five stars start number 2 before it is answered, answer 1 is dropped whole: it sets no
    // flag, opens no page and does not run its `then`.
    int request = ++request_;
    Ref<RatePopup> self = this;
    platform::ReviewProvider::Get().RequestReviewFlow([self, request, force, then](bool ok) {
        if (!self || self->request_ != request) return;
        if (ok)
            self->hasReviewInfo_ = true;
        else if (force)
            self->OpenStorePage();
        // Runs after a failure as well, so the continuation has to check hasReviewInfo_ itself.
        if (then) then();
    });
}

void RatePopup::RateAndReview() {
    LaunchReview();
}

void RatePopup::LaunchReview() {
    Ref<RatePopup> self = this;
    auto launch = [self] {
        if (!self || !self->hasReviewInfo_) return;  // the store page opened instead
        platform::ReviewProvider::Get().LaunchReviewFlow([self](bool ok) {
            if (!self) return;
            // One request serves one launch; the next LaunchReview has to ask again.
            self->hasReviewInfo_ = false;
            if (!ok) self->OpenStorePage();
        });
    };
    if (!hasReviewInfo_) {
        // With force set, a failed request opens the store page, and launch then returns without
        // doing anything.
        InitReview(true, launch);
        return;
    }
    launch();
}

void RatePopup::OpenStorePage() {
    if (!platform::StorePageProvider::Get().OpenStorePage(storeUrl))
        Log::Warning("RatePopup: the store page could not be opened");
}
