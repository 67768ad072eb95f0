#pragma once
#include "platform/AnalyticsProvider.h"

namespace platform {

// Events go to the debug log ("analytics event NAME key=value ..."), where developers read them, and
// one JSON line each to "analytics.jsonl" in the data folder ({"time", "monotonic", "name", "params"}
// with the parameters' own types), where tests read them.
class DesktopAnalytics : public AnalyticsProvider {
public:
    static constexpr const char* kJournal = "analytics.jsonl";

protected:
    void DoLogEvent(const std::string& name, const nlohmann::ordered_json& params) override;
};

// "NAME key=value key=value", texts unquoted: the form the debug log shows events in.
std::string EventLine(const std::string& name, const nlohmann::ordered_json& params);

}  // namespace platform
