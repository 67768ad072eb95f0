#pragma once
#include "platform/AttributionProvider.h"

namespace platform {

// Attribution events and advert revenue go to the debug log; the platform journal keeps them as JSON.
class DesktopAttribution : public AttributionProvider {
protected:
    void DoTrackEvent(const std::string& name, const nlohmann::json& params) override;
    void DoTrackAdRevenue(const AdRevenue& revenue, const nlohmann::json& extra) override;
};

}  // namespace platform
