/*
 * Runs the age prompt: digit keys build a number of at most two digits, and closing hands control
 * back to the caller and logs the matching age bracket. Init resets the state for each showing and
 * stores the close action; NumberBtnClick and DeleteBtnOnClick then keep ageInt, the shown text
 * and userEnterAge in step. CloseBtnOnClick sets closing_, which blocks further input until the
 * next Init.
 */
#include "game/services/AgePopup.h"

#include <any>

#include "engine/core/Node.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/hud/AnimPopup.h"
#include "game/screens/CanvasManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/NumberBtn.h"

using namespace engine;

PAWCARE_COMPONENT(AgePopup, "AgePopup") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("Anim", &AgePopup::Anim);
    f.Ref("CloseBtn", &AgePopup::CloseBtn);
    f.Ref("DeleteBtn", &AgePopup::DeleteBtn);
    f.Ref("SubmitBtn", &AgePopup::SubmitBtn);
    f.Ref("TextAge", &AgePopup::TextAge);
    f.Array("listNumberBtn", &AgePopup::listNumberBtn);
}

// The tests run in rising order, so each needs just its upper limit: 12 fails the first and stops
// at the second, and 60 or more falls through to the last return.
const char* AgePopup::AgeBracket(int age) {
    if (age <= 5) return "age_user_0_5";
    if (age <= 12) return "age_user_6_12";
    if (age <= 18) return "age_user_13_18";
    if (age <= 25) return "age_user_19_25";
    if (age <= 59) return "age_user_25_59";
    return "age_user_over60";
}

void AgePopup::Start() {
    WireOnce();
}

void AgePopup::WireOnce() {
    // Start and Init both come here and either may be first; a second pass would add the handlers
    // again and run them twice a click.
    if (wired_) return;
    wired_ = true;
    Ref<AgePopup> self = this;
    auto close = [self] {
        if (self) self->CloseBtnOnClick();
    };
    if (CloseBtn) CloseBtn->onClick.Add(close);
    if (SubmitBtn) SubmitBtn->onClick.Add(close);
    if (DeleteBtn)
        DeleteBtn->onClick.Add([self] {
            if (self) self->DeleteBtnOnClick();
        });
    StatePicture::AddSection(
        "age",
        [this] {
            return nlohmann::json{{"open", GetNode()->ActiveInHierarchy()},
                                  {"shown", TextAge ? TextAge->text : std::string()},
                                  {"entered", userEnterAge}};
        },
        this);
}

bool AgePopup::Animating() const {
    return Anim && Anim->isAnimPlaying;
}

void AgePopup::Init(const API::UI::InitParams& initParams) {
    WireOnce();
    closing_ = false;
    actionClose = nullptr;
    // The parameter must hold exactly a std::function<void()>; with another type, such as a bare
    // lambda, the cast gives null and actionClose stays empty.
    if (!initParams.empty())
        if (auto* cb = std::any_cast<std::function<void()>>(&initParams[0])) actionClose = *cb;
    ageString.clear();
    ageInt = 0;
    userEnterAge = false;
    if (TextAge) TextAge->text.clear();
    if (Anim)
        Anim->OpentAnim([] {
            if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
        });
    for (size_t i = 0; i < listNumberBtn.size(); ++i)
        if (listNumberBtn[i]) listNumberBtn[i]->InitSetup(static_cast<int>(i), this);
}

void AgePopup::NumberBtnClick(int val) {
    if (closing_ || val < 0 || val > 9) return;
    // Two digits shown is a whole age; leading zeros are dropped from what shows, so 0 then 7 is 7 and
    // still takes a second digit.
    if (userEnterAge && ageInt >= 10) return;
    ageString += static_cast<char>('0' + val);
    // Shifts the earlier digit up: 1 then 8 gives 0 * 10 + 1 = 1, then 1 * 10 + 8 = 18, after
    // which a third digit is refused.
    ageInt = ageInt * 10 + val;
    // Only the value counts: a run of zeros never grows the text without end.
    ageString = std::to_string(ageInt);
    if (TextAge) TextAge->text = std::to_string(ageInt);
    // A lone 0 counts as an entered age, which ageInt == 0 could not tell from an untouched pad.
    userEnterAge = true;
}

void AgePopup::DeleteBtnOnClick() {
    if (Animating() || closing_ || !userEnterAge) return;
    ageString.clear();
    ageInt = 0;
    if (TextAge) TextAge->text.clear();
    userEnterAge = false;
}

void AgePopup::CloseBtnOnClick() {
    if (Animating() || closing_) return;
    closing_ = true;
    // The game goes on behind the popup at once.
    std::function<void()> play = std::move(actionClose);
    // A moved-from std::function has an unspecified value, so it is emptied by hand.
    actionClose = nullptr;
    if (play) play();
    AnimPopup::ExitAndClose(Anim.Get(), this, [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
    });
    if (HandleAnalytics* analytics = HandleAnalytics::Instance())
        analytics->LogEventWithString(userEnterAge ? AgeBracket(ageInt) : "user_does_not_enter_age");
}
