#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Provider.h"

namespace platform {

enum class AdFormat { Banner, Interstitial, Rewarded, MRec, AppOpen };
const char* AdFormatName(AdFormat format);

// One paid impression, as the network reports it.
struct AdRevenue {
    std::string sdk;
    std::string network;
    std::string adUnit;
    std::string placement;
    double revenue = 0;
    std::string currency = "USD";
};

// What the network tells the game, on the main thread.
struct AdEvent {
    enum class Kind { Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Hidden, Rewarded, RevenuePaid };
    AdFormat format = AdFormat::Interstitial;
    Kind kind = Kind::Loaded;
    int errorCode = 0;  // LoadFailed, DisplayFailed
    AdRevenue revenue;  // RevenuePaid
};

// The advert network (mediation for banners, interstitials, rewarded adverts and medium rectangles, and
// app-open adverts). Loads and shows are requests; their outcomes come back as events.
class AdNetworkProvider : public Provider<AdNetworkProvider> {
public:
    using Listener = std::function<void(const AdEvent&)>;
    // Error codes the network reports.
    static constexpr int kErrorNoFill = 204;
    static constexpr int kErrorNoNetwork = -1009;
    static constexpr int kErrorNotReady = -24;

    static std::unique_ptr<AdNetworkProvider> MakeDefault();

    // Where events go (one listener: the game's advert front end).
    void SetListener(Listener listener) { listener_ = std::move(listener); }

    // Each records the request, then hands it over. `initialized` runs once the network is up.
    void Initialize(std::function<void()> initialized);
    void Load(AdFormat format, const std::string& adUnit);
    // Full-screen formats cover the game until Hidden; banners and rectangles stay until Hide.
    void Show(AdFormat format, const std::string& placement);
    void Hide(AdFormat format);

    virtual bool IsReady(AdFormat format) const = 0;

protected:
    virtual void DoInitialize(std::function<void()> initialized) = 0;
    virtual void DoLoad(AdFormat format, const std::string& adUnit) = 0;
    virtual void DoShow(AdFormat format, const std::string& placement) = 0;
    virtual void DoHide(AdFormat format) = 0;
    void Raise(const AdEvent& event) const {
        if (listener_) listener_(event);
    }

private:
    Listener listener_;
};

}  // namespace platform
