/*
 * Records each of the two review steps, then passes its callback to the build's implementation;
 * keeping the steps in order is left to the caller.
 */
#include "platform/ReviewProvider.h"

#include "platform/PlatformRequests.h"

namespace platform {

void ReviewProvider::RequestReviewFlow(Done done) {
    PlatformRequests::Record("review", "requestReviewFlow");
    DoRequestReviewFlow(std::move(done));
}

void ReviewProvider::LaunchReviewFlow(Done done) {
    PlatformRequests::Record("review", "launchReviewFlow");
    DoLaunchReviewFlow(std::move(done));
}

}  // namespace platform
