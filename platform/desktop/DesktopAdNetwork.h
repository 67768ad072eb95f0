#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "platform/AdNetworkProvider.h"

namespace platform {

// A simulated advert network: per format, adverts load after a latency with a fill rate and fail with
// that format's error (no fill by default), or with the network's own codes (no network, not ready);
// they show our own house adverts (HouseAdverts), which pay nothing: a full-screen one closes with its
// close button, a rewarded one rewards only when watched to the end. Draws come from a generator of
// its own, seeded by the run, so adverts never change the game's random sequence and a run replays
// alike.
//
// Made with the run's settings (StandInSettings): the file named by --ad-network, else
// "ad_network.json" in the data folder when there is one, and --no-ads on top, which makes every
// format fail to fill:
//     {"seed": 7, "closeSeconds": 3, "watchSeconds": 5,
//      "all": {"latency": 1, "fillRate": 1, "error": 204},
//      "rewarded": {"fillRate": 0}, "interstitial": {...}, "banner": {...}, "mrec": {...},
//      "appOpen": {...}}
// A setting that is out of range or of the wrong type is left at its default with a warning naming
// the file.
class DesktopAdNetwork : public AdNetworkProvider {
public:
    struct FormatSettings {
        double latency = 1.0;      // seconds a load takes to answer
        double fillRate = 1.0;     // share of loads that get an advert, 0 to 1
        int error = kErrorNoFill;  // what a load without an advert reports
    };
    static constexpr const char* kSettingsFile = "ad_network.json";  // in the data folder
    static constexpr const char* kSdk = "PawCareHouseAds";

    double initSeconds = 0.2;
    double closeSeconds = 3.0;  // a full-screen advert's close button comes after this
    double watchSeconds = 5.0;  // a rewarded advert rewards when watched this long

    // Set up from the run's settings.
    DesktopAdNetwork();
    FormatSettings& Settings(AdFormat format) { return formats_[format]; }
    // Applies a settings object (the form above); `source` names it in warnings.
    void Configure(const nlohmann::json& settings, const std::string& source);
    void Seed(uint64_t seed) { draws_.seed(static_cast<std::mt19937::result_type>(seed)); }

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

    std::map<AdFormat, FormatSettings> formats_;
    std::map<AdFormat, Slot> slots_;
    std::map<AdFormat, std::string> adUnits_;
    std::mt19937 draws_{20260301};
    std::shared_ptr<DesktopAdNetwork*> self_ = std::make_shared<DesktopAdNetwork*>(this);
};

}  // namespace platform
