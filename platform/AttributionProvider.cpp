/*
 * Notes each attribution request under the "attribution" service, then passes the same arguments
 * to the virtual Do method.
 */
#include "platform/AttributionProvider.h"

#include "platform/PlatformRequests.h"

namespace platform {

void AttributionProvider::TrackEvent(const std::string& name, const nlohmann::json& params) {
    PlatformRequests::Record("attribution", "trackEvent", {{"name", name}, {"params", params}});
    DoTrackEvent(name, params);
}

// The record leaves out r.sdk, while DoTrackAdRevenue gets the whole struct. `extra` is nested
// under its own key, so its names cannot clash with the revenue fields.
void AttributionProvider::TrackAdRevenue(const AdRevenue& r, const nlohmann::json& extra) {
    PlatformRequests::Record("attribution", "trackAdRevenue",
                             {{"network", r.network},
                              {"adUnit", r.adUnit},
                              {"placement", r.placement},
                              {"revenue", r.revenue},
                              {"currency", r.currency},
                              {"extra", extra}});
    DoTrackAdRevenue(r, extra);
}

}  // namespace platform
