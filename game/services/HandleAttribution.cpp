/*
 * Passes named events and advert revenue to the attribution provider; both methods are plain
 * forwards that keep no state.
 */
#include "game/services/HandleAttribution.h"

#include "platform/AttributionProvider.h"

void HandleAttribution::LogEventWithName(const std::string& eventName) {
    engine::Log::Info("Attribution: {}", eventName);
    platform::AttributionProvider::Get().TrackEvent(eventName);
}

void HandleAttribution::LogAdRevenue(const std::string& network, double revenue, const std::string& currency,
                                     const std::vector<AttributionParams>& parameters) {
    platform::AdRevenue record;
    record.network = network;
    record.revenue = revenue;
    record.currency = currency;
    // Starting from an explicit object makes an empty list go out as {} and not null; if a key
    // occurs twice, the later value replaces the earlier.
    nlohmann::json extra = nlohmann::json::object();
    for (const AttributionParams& p : parameters) extra[p.Key()] = p.Value();
    platform::AttributionProvider::Get().TrackAdRevenue(record, extra);
}

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(HandleAttribution, "HandleAttribution") {
    f.Field("dontDestroyOnLoad", &HandleAttribution::dontDestroyOnLoad);
}
