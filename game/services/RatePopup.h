#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class Image;
class InputField;
}  // namespace engine
class AnimPopup;

// Asks once for a rating, from the first care result: five stars hand over to the store's review flow
// (or its page), fewer ask for a comment. The choice and the comment go to analytics.
class RatePopup : public API::UI::BaseUIMenu {
public:
    static constexpr int kCommentLimit = 200;  // characters a comment may hold

    engine::Ref<AnimPopup> Anim;
    engine::Ref<engine::Button> CloseBtn, Panel, SubmitBtn;
    engine::Ref<engine::InputField> inputField;
    engine::Ref<engine::Button> star1, star2, star3, star4, star5;
    std::vector<engine::Ref<engine::Image>> star;  // the filled stars over the buttons
    int curStar = 0;
    std::function<void()> ActionFinish;
    std::string storeUrl = "market://details?id=com.pawcare.game";  // template setting

    // The single parameter is the callback run when the popup closes (may be absent).
    void Init(const API::UI::InitParams& initParams) override;
    void StarBtnOnClick(int index);
    void SubmitBtnOnClick();
    void NoThankBtnOnClick();
    // Starts the review hand-over (nothing in the game calls it; five stars use LaunchReview).
    void RateAndReview();
    void LaunchReview();
    void Close() override;

    void Start() override;

private:
    void WireOnce();
    bool Animating() const;
    void PlayExitAndClose();
    // Asks the store for a review flow; a failure with `force` opens the store page. `then` runs when
    // the answer is in.
    void InitReview(bool force, std::function<void()> then = {});
    void OpenStorePage();

    bool wired_ = false;
    bool closing_ = false;
    bool hasReviewInfo_ = false;
    int request_ = 0;  // the review request in flight; an older answer is ignored
};
