#pragma once
#include "platform/AnalyticsProvider.h"

namespace platform {

// Events go to the debug log ("analytics event NAME key=value ..."), where developers and tests read
// them; the platform journal keeps them as JSON.
class DesktopAnalytics : public AnalyticsProvider {
protected:
    void DoLogEvent(const std::string& name, const nlohmann::json& params) override;
};

// "NAME key=value key=value", texts unquoted: the form the debug log shows events in.
std::string EventLine(const std::string& name, const nlohmann::json& params);

}  // namespace platform
