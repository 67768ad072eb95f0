#include "platform/desktop/DesktopRemoteSettings.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"
#include "platform/Deliveries.h"

namespace platform {
namespace {

std::optional<nlohmann::json> ReadSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Info("Remote settings: no source at {}; the built-in defaults stay", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json values = nlohmann::json::parse(text.str(), nullptr, false);
    if (values.is_discarded() || !values.is_object()) {
        engine::Log::Warning(
            "Remote settings: {} is not a JSON object of settings; the built-in defaults stay", path);
        return std::nullopt;
    }
    return values;
}

}  // namespace

std::unique_ptr<RemoteSettingsProvider> RemoteSettingsProvider::MakeDefault() {
    return std::make_unique<DesktopRemoteSettings>();
}

void DesktopRemoteSettings::DoFetch(Fetched fetched) {
    std::string path = source.empty() ? engine::Storage::PathOf(kDefaultFile) : source;
    Deliveries::Post(fetchSeconds, [path, fetched = std::move(fetched)] {
        std::optional<nlohmann::json> values = ReadSettings(path);
        if (fetched) fetched(std::move(values));
    });
}

}  // namespace platform
