#pragma once
#include <map>
#include <random>

#include "platform/AdNetworkProvider.h"

namespace platform {

// A simulated advert network: adverts load after a latency with a fill rate, fail with the network's
// codes (no fill, no network, not ready), and show our own house adverts (HouseAdverts), which pay
// nothing: a full-screen one closes with its close button, a rewarded one rewards only when watched
// to the end. Draws come from a generator of
// its own, so adverts never change the game's random sequence and a run replays alike.
class DesktopAdNetwork : public AdNetworkProvider {
public:
    double initSeconds = 0.2;
    double loadSeconds = 1.0;
    double fillRate = 1.0;      // share of loads that get an advert
    double closeSeconds = 3.0;  // a full-screen advert's close button comes after this
    double watchSeconds = 5.0;  // a rewarded advert rewards when watched this long
    static constexpr const char* kSdk = "PawCareHouseAds";

    bool IsReady(AdFormat format) const override;

protected:
    void DoInitialize(std::function<void()> initialized) override;
    void DoLoad(AdFormat format, const std::string& adUnit) override;
    void DoShow(AdFormat format, const std::string& placement) override;
    void DoHide(AdFormat format) override;

private:
    enum class Slot { Empty, Loading, Ready, Showing };
    // Answers on their way hold the provider weakly: they never reach one that is gone.
    void Answer(double delay, std::function<void(DesktopAdNetwork&)> answer);
    void Send(AdFormat format, AdEvent::Kind kind, int errorCode = 0) const;

    std::map<AdFormat, Slot> slots_;
    std::map<AdFormat, std::string> adUnits_;
    std::mt19937 draws_{20260301};
    std::shared_ptr<DesktopAdNetwork*> self_ = std::make_shared<DesktopAdNetwork*>(this);
};

}  // namespace platform
