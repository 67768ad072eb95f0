#include "platform/desktop/DesktopAttribution.h"

#include "engine/core/Log.h"
#include "platform/JsonLines.h"
#include "platform/desktop/DesktopAnalytics.h"

namespace platform {

std::unique_ptr<AttributionProvider> AttributionProvider::MakeDefault() {
    return std::make_unique<DesktopAttribution>();
}

void DesktopAttribution::DoTrackEvent(const std::string& name, const nlohmann::json& params) {
    engine::Log::Info("attribution event {}", EventLine(name, params));
    JsonLines::Append(kJournal, {{"name", name}, {"params", params}});
}

void DesktopAttribution::DoTrackAdRevenue(const AdRevenue& r, const nlohmann::json& extra) {
    // EventLine gets the ad unit in place of an event name, so the brackets hold the unit and then
    // the extra values.
    engine::Log::Info("attribution ad revenue {} {} {} from {} ({})", r.revenue, r.currency, r.placement,
                      r.network, EventLine(r.adUnit, extra));
    JsonLines::Append(kJournal, {{"name", "ad_revenue"},
                                 {"network", r.network},
                                 {"mediationNetwork", kMediationNetwork},
                                 {"currency", r.currency},
                                 {"revenue", r.revenue},
                                 {"params", extra}});
}

}  // namespace platform
