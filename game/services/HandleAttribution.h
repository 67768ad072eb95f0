#pragma once
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/services/AttributionParams.h"

// The game's front end to the attribution service: advert milestones and advert revenue.
class HandleAttribution : public stage_base::Singleton<HandleAttribution> {
public:
    // Works with or without a live instance: the events matter even before the scene holds one.
    static void LogEventWithName(const std::string& eventName);
    static void LogAdRevenue(const std::string& network, double revenue, const std::string& currency,
                             const std::vector<AttributionParams>& parameters);
};
