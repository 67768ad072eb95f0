/*
 * Answers both steps of the review flow from one switch, `available`, through delayed deliveries.
 * Launching also logs what a player would have seen.
 */
#include "platform/desktop/DesktopReview.h"

#include "engine/core/Log.h"
#include "platform/Deliveries.h"

namespace platform {

std::unique_ptr<ReviewProvider> ReviewProvider::MakeDefault() {
    return std::make_unique<DesktopReview>();
}

void DesktopReview::DoRequestReviewFlow(Done done) {
    // Copied now, so a change to `available` during the wait does not alter this answer.
    bool ok = available;
    Deliveries::Post(answerSeconds, [done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void DesktopReview::DoLaunchReviewFlow(Done done) {
    bool ok = available;
    if (ok)
        engine::Log::Info("Review: the store's rating card shows");
    else
        engine::Log::Info("Review: the store's review service is not there");
    Deliveries::Post(answerSeconds, [done = std::move(done), ok] {
        if (done) done(ok);
    });
}

}  // namespace platform
