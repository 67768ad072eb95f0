#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/AdNetworkProvider.h"
#include "platform/Provider.h"

namespace platform {

// The attribution service: install-attribution events and advert revenue.
class AttributionProvider : public Provider<AttributionProvider> {
public:
    static std::unique_ptr<AttributionProvider> MakeDefault();
    // The attribution service's code for the mediation network our adverts come through.
    static constexpr int kMediationNetwork = 3;

    // Each records the request, then sends it.
    void TrackEvent(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
    void TrackAdRevenue(const AdRevenue& revenue, const nlohmann::json& extra = nlohmann::json::object());

protected:
    virtual void DoTrackEvent(const std::string& name, const nlohmann::json& params) = 0;
    virtual void DoTrackAdRevenue(const AdRevenue& revenue, const nlohmann::json& extra) = 0;
};

}  // namespace platform
