#include "platform/desktop/DesktopAnalytics.h"

#include "engine/core/Log.h"
#include "platform/JsonLines.h"

namespace platform {

std::unique_ptr<AnalyticsProvider> AnalyticsProvider::MakeDefault() {
    return std::make_unique<DesktopAnalytics>();
}

std::string EventLine(const std::string& name, const nlohmann::ordered_json& params) {
    std::string line = name;
    if (!params.is_object()) return line;
    for (auto& [key, value] : params.items()) {
        line += ' ';
        line += key;
        line += '=';
        // dump() would put quotes around texts, so they are taken raw: {"level": 3, "mode":
        // "easy"} adds " level=3 mode=easy".
        line += value.is_string() ? value.get<std::string>() : value.dump();
    }
    return line;
}

void DesktopAnalytics::DoLogEvent(const std::string& name, const nlohmann::ordered_json& params) {
    engine::Log::Info("analytics event {}", EventLine(name, params));
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["name"] = name;
    fields["params"] = params;
    JsonLines::Append(kJournal, fields);
}

}  // namespace platform
