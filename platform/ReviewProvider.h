#pragma once
#include <functional>
#include <memory>

#include "platform/Provider.h"

namespace platform {

// The store's in-app review flow: first ask for a flow, then launch it. The store alone decides whether
// a card is actually shown; either answer comes on a later frame.
class ReviewProvider : public Provider<ReviewProvider> {
public:
    using Done = std::function<void(bool ok)>;
    static std::unique_ptr<ReviewProvider> MakeDefault();

    // Records the request; `done` hears whether a flow can be launched.
    void RequestReviewFlow(Done done);
    // Records the request; `done` hears whether the flow ran (false: open the store page instead).
    void LaunchReviewFlow(Done done);

protected:
    virtual void DoRequestReviewFlow(Done done) = 0;
    virtual void DoLaunchReviewFlow(Done done) = 0;
};

}  // namespace platform
