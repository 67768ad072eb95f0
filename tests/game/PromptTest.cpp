/*
 * Opens the rating and age popups through the canvas, calls their button handlers directly and
 * checks what comes out: the popup's own fields, the save, the analytics lines in the log and the
 * recorded platform requests. Both popups receive a callback that raises one shared counter, which
 * shows whether and how often control came back to the game. Closing takes scene time, so the
 * tests run the scene before asking whether a popup is still open. Tests that loop over cases
 * rebuild the whole fixture for each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/templates/Templates.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/screens/CanvasManager.h"
#include "game/services/AgePopup.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/MediationAdsManager.h"
#include "game/services/NumberBtn.h"
#include "game/services/RatePopup.h"
#include "platform/PlatformRequests.h"
#include "platform/ReviewProvider.h"
#include "platform/StorePageProvider.h"
#include "platform/desktop/DesktopReview.h"
#include "tests/game/SceneBuilder.h"

using namespace engine;

namespace {

// The rating and age popups from their real templates, with the save and the desktop review flow.
class PromptTest : public ::testing::Test, protected SceneBuilder {
protected:
    using SceneBuilder::Run;

    // Also called by hand inside tests, on the same fixture object, so the counter and the
    // recorded requests must be cleared here and not left to construction.
    void SetUp() override {
        finished = 0;
        Build("prompt");
        Templates::ClearCache();
        services->AddComponent<UIManager>();
        save = services->AddComponent<DynamicDataManager>();
        services->AddComponent<HandleAnalytics>();
        services->AddComponent<MediationAdsManager>();
        canvas = AddCanvas();
        platform::ReviewProvider::Reset();
        platform::StorePageProvider::Reset();
        platform::PlatformRequests::Clear();
    }
    // Resetting the review provider keeps one installed by a test from reaching the next.
    void TearDown() override {
        SceneBuilder::TearDown();
        Tweens::KillAll();
        Templates::ClearCache();
        platform::ReviewProvider::Reset();
    }
    // The callback is a named std::function so that the argument list holds that type and not the
    // lambda's own.
    RatePopup* OpenRate() {
        std::function<void()> finish = [this] { finished++; };
        auto* popup = dynamic_cast<RatePopup*>(canvas->OpenUI("RatePopup", {finish}, 99, true));
        EXPECT_NE(popup, nullptr);
        Run(0.8f);  // past the entrance
        return popup;
    }
    AgePopup* OpenAge() {
        std::function<void()> play = [this] { finished++; };
        auto* popup = dynamic_cast<AgePopup*>(canvas->OpenUI("AgePopup", {play}, 99, true));
        EXPECT_NE(popup, nullptr);
        Run(0.8f);
        return popup;
    }

    DynamicDataManager* save = nullptr;
    API::UI::CanvasManager* canvas = nullptr;
    // A count instead of a flag, so a callback that runs twice fails the test.
    int finished = 0;
};

TEST_F(PromptTest, FewerThanFiveStarsAskForACommentAndLogBoth) {
    RatePopup* popup = OpenRate();
    EXPECT_EQ(save->LoadDataPrefs("rate"), 1) << "written as it opens, so it never opens again";
    EXPECT_FALSE(popup->inputField->GetNode()->ActiveSelf());
    popup->StarBtnOnClick(4);
    EXPECT_TRUE(popup->inputField->GetNode()->ActiveSelf());
    EXPECT_TRUE(popup->SubmitBtn->GetNode()->ActiveSelf());
    // Stars are clicked by number from 1 but stored from 0: after a click on 4, star[3] is the
    // last one lit and star[4] stays dark.
    EXPECT_EQ(popup->star[3]->Alpha(), 1.f);
    EXPECT_EQ(popup->star[4]->Alpha(), 0.f);
    popup->inputField->SetText(std::string(500, 'a'));
    EXPECT_EQ(popup->inputField->text.size(), size_t{RatePopup::kCommentLimit})
        << "a comment has a length limit";
    popup->inputField->SetText("so cute");
    popup->SubmitBtnOnClick();
    // The second click comes while the popup has not yet had time to close; the count of 1 below
    // shows it does not finish twice.
    popup->SubmitBtnOnClick();
    EXPECT_TRUE(Log::Contains("analytics event rate star=4"));
    EXPECT_TRUE(Log::Contains("analytics event rate content=so cute"));
    Run(1);
    EXPECT_FALSE(canvas->IsOpen("RatePopup"));
    EXPECT_EQ(finished, 1) << "the callback runs once, when it closes";
}

TEST_F(PromptTest, FiveStarsHandOverToTheReviewFlowOrTheStorePage) {
    struct Case {
        bool available;
        bool storePage;
    };
    // With the review flow available only a review request is recorded; without it the review is
    // still asked for first and the store page is requested as well.
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.available);
        // The framework has already run SetUp once, so each case tears down first. The provider is
        // installed after SetUp, which would otherwise reset it.
        TearDown();
        SetUp();
        auto review = std::make_unique<platform::DesktopReview>();
        review->available = c.available;
        platform::ReviewProvider::Install(std::move(review));
        RatePopup* popup = OpenRate();
        popup->StarBtnOnClick(5);
        EXPECT_FALSE(popup->inputField->GetNode()->ActiveSelf()) << "no comment field";
        Run(2);
        EXPECT_FALSE(canvas->IsOpen("RatePopup")) << "closes at once";
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(platform::PlatformRequests::Count("storePage") > 0, c.storePage);
        EXPECT_EQ(platform::PlatformRequests::Count("review") > 0, true) << "the review service was asked";
    }
}

TEST_F(PromptTest, AgeKeysBracketsAndTheUnansweredQuestion) {
    struct Case {
        std::vector<int> keys;
        const char* shown;
        const char* event;
    };
    // The keys cover the limits and the typing rules. 1, 2, 3 shows "12" because a third digit is
    // ignored; 0, 0, 0, 1, 3 shows "13" because leading zeros take up no place. 5 and 6, 25 and
    // 26, and 59 and 60 fall on either side of a bracket's edge. No keys at all logs the
    // unanswered event.
    const Case cases[] = {
        {{1, 2, 3}, "12", "age_user_6_12"},
        {{5}, "5", "age_user_0_5"},
        {{6}, "6", "age_user_6_12"},
        {{2, 5}, "25", "age_user_19_25"},
        {{2, 6}, "26", "age_user_25_59"},
        {{5, 9}, "59", "age_user_25_59"},
        {{6, 0}, "60", "age_user_over60"},
        {{0, 7}, "7", "age_user_6_12"},
        {{0, 0, 0, 1, 3}, "13", "age_user_13_18"},
        {{}, "", "user_does_not_enter_age"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TearDown();
        SetUp();
        AgePopup* popup = OpenAge();
        for (int k : c.keys) popup->NumberBtnClick(k);
        EXPECT_EQ(popup->TextAge->text, c.shown);
        popup->CloseBtnOnClick();
        // Checked before any scene time passes: the callback and the log line belong to the click
        // itself, while the popup goes away later.
        EXPECT_EQ(finished, 1) << "the game goes on at once";
        EXPECT_TRUE(Log::Contains(std::string("analytics event ") + c.event)) << Log::History();
        Run(1);
        EXPECT_FALSE(canvas->IsOpen("AgePopup"));
    }
}

TEST_F(PromptTest, DeleteClearsTheAge) {
    AgePopup* popup = OpenAge();
    popup->NumberBtnClick(4);
    popup->DeleteBtnOnClick();
    EXPECT_EQ(popup->TextAge->text, "");
    EXPECT_FALSE(popup->userEnterAge);
    // Typing 8 after the delete must give "8"; a 4 left behind would give "48", which still fits
    // in two digits.
    popup->NumberBtnClick(8);
    EXPECT_EQ(popup->TextAge->text, "8");
    EXPECT_EQ(popup->listNumberBtn[3]->value, 3) << "each key types its place in the list";
}

}  // namespace
