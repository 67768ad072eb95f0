#pragma once
#include <functional>
#include <string>

#include "game/services/MediationAdsManager.h"

// The advert service the screen tests put in the real one's place: it counts interstitial and rewarded
// requests and answers a rewarded one as the test says. With `echoes` set it rewards at once that many
// times (twice: as a flaky advert network may); otherwise the advert shows until the test lets it
// reward with Reward() or leaves it unanswered.
class TestAds : public MediationAdsManager {
public:
    int interstitials = 0;
    int rewardedRequests = 0;
    int echoes = 0;

    void ShowInterstitial(bool) override { ++interstitials; }
    void ShowRewarded(std::function<void()> callback, const std::string&, std::function<void()>) override {
        ++rewardedRequests;
        if (echoes > 0) {
            for (int i = 0; i < echoes; ++i)
                if (callback) callback();
            return;
        }
        pending_ = std::move(callback);
        rewardedShowing_ = true;
    }
    // The held advert rewards `times` times (more than once, as a flaky network may) and closes.
    void Reward(int times = 1) {
        rewardedShowing_ = false;
        std::function<void()> callback = pending_;
        for (int i = 0; i < times; ++i)
            if (callback) callback();
    }

private:
    std::function<void()> pending_;
};
