#pragma once
#include "platform/AttributionProvider.h"

namespace platform {

// Attribution events and advert revenue go to the debug log and one JSON line each to
// "attribution.jsonl" in the data folder: {"time", "monotonic", "name", "params"} for an event,
// {..., "name": "ad_revenue", "network", "mediationNetwork", "currency", "revenue", "params"} for revenue.
class DesktopAttribution : public AttributionProvider {
public:
    static constexpr const char* kJournal = "attribution.jsonl";

protected:
    void DoTrackEvent(const std::string& name, const nlohmann::json& params) override;
    void DoTrackAdRevenue(const AdRevenue& revenue, const nlohmann::json& extra) override;
};

}  // namespace platform
