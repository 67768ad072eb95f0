/*
 * Notes each event before sending it; the noted copy becomes plain json, which sorts its keys,
 * while DoLogEvent gets the caller's order.
 */
#include "platform/AnalyticsProvider.h"

#include "platform/PlatformRequests.h"

namespace platform {

void AnalyticsProvider::LogEvent(const std::string& name, const nlohmann::ordered_json& params) {
    PlatformRequests::Record("analytics", "logEvent", {{"name", name}, {"params", nlohmann::json(params)}});
    DoLogEvent(name, params);
}

}  // namespace platform
