#pragma once
#include "platform/ReviewProvider.h"

namespace platform {

// A simulated review flow: the answers come after the latency a store takes, and the card "shows"
// (in the log) when launched.
class DesktopReview : public ReviewProvider {
public:
    bool available = true;  // false: the store's review service is not there (the game opens the page)
    double answerSeconds = 0.5;

protected:
    void DoRequestReviewFlow(Done done) override;
    void DoLaunchReviewFlow(Done done) override;
};

}  // namespace platform
