#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Provider.h"

namespace platform {

// The analytics service: named events with a few parameters (texts or numbers).
class AnalyticsProvider : public Provider<AnalyticsProvider> {
public:
    static std::unique_ptr<AnalyticsProvider> MakeDefault();

    // Records the event, then sends it. `params` is an object of texts and numbers, kept in the order
    // given.
    void LogEvent(const std::string& name,
                  const nlohmann::ordered_json& params = nlohmann::ordered_json::object());

protected:
    virtual void DoLogEvent(const std::string& name, const nlohmann::ordered_json& params) = 0;
};

}  // namespace platform
