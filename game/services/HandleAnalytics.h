#pragma once
#include <string>

#include "game/foundation/Singleton.h"

// The game's front end to the analytics service: every event goes to the debug log, where tests and
// the harness read it.
class HandleAnalytics : public stage_base::Singleton<HandleAnalytics> {
public:
    void Initialize();
    void LogEventWithString(const std::string& eventName);
    void LogEventWithParameterString(const std::string& eventName, const std::string& paramKey,
                                     const std::string& paramValue);

private:
    bool initialised_ = false;
};
