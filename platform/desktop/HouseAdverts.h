#pragma once
#include <functional>

#include "platform/AdNetworkProvider.h"

namespace engine {
class Node;
}

namespace platform {

// The screens of our own house adverts, which the simulated advert network shows over everything (a
// canvas of their own, kept across scene loads). They run on frame time, so a paused game does not
// stop them:
// - full-screen (interstitial, rewarded, app-open): a dimmed backdrop and a panel of our pets; its close
//   button (CloseBtn) comes after closeSeconds. A rewarded advert fills a bar over watchSeconds and
//   rewards only when it reaches the end; closing it before then gives nothing.
// - banner: a strip along the bottom centre; medium rectangle: a panel at the centre left. Both stay
//   until hidden.
class HouseAdverts {
public:
    struct FullScreen {
        double closeSeconds = 3;
        double watchSeconds = 5;         // rewarded adverts only
        std::function<void()> rewarded;  // reached the end (rewarded adverts only)
        std::function<void()> closed;    // the close button was tapped
    };
    static void ShowFullScreen(AdFormat format, FullScreen advert);
    static void ShowPanel(AdFormat format);
    static void Hide(AdFormat format);
    // The advert on screen for the format, or null.
    static engine::Node* Showing(AdFormat format);
};

}  // namespace platform
