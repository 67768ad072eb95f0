#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/RemoteSettingsProvider.h"
#include "platform/StandInSettings.h"

namespace platform {

// Remote settings read from a JSON file (an object of keys and values), delivered after a fetch's
// latency. A missing file, one that does not parse, or one that holds no object leaves the game on its
// built-in defaults, with the reason in the log.
class DesktopRemoteSettings : public RemoteSettingsProvider {
public:
    // The settings a text holds (an object within the JSON limits), or nothing with a warning naming
    // `source`.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view source);
    static constexpr const char* kDefaultFile = "remote_config.json";  // in the data folder
    std::string source = StandInSettings::remoteConfigFile;            // a file path; empty: kDefaultFile
    double fetchSeconds = 0.5;

protected:
    void DoFetch(Fetched fetched) override;
};

}  // namespace platform
