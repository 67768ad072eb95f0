#include "game/services/HandleAnalytics.h"

#include "platform/AnalyticsProvider.h"

void HandleAnalytics::Initialize() {
    if (initialised_) return;
    initialised_ = true;
    engine::Log::Info("Analytics started");
}

void HandleAnalytics::LogEventWithString(const std::string& eventName) {
    platform::AnalyticsProvider::Get().LogEvent(eventName);
}

void HandleAnalytics::LogEventWithParameterString(const std::string& eventName, const std::string& paramKey,
                                                  const std::string& paramValue) {
    platform::AnalyticsProvider::Get().LogEvent(eventName, {{paramKey, paramValue}});
}

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(HandleAnalytics, "HandleAnalytics") {
    f.Field("dontDestroyOnLoad", &HandleAnalytics::dontDestroyOnLoad);
}
