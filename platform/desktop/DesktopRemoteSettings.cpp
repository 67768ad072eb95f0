/*
 * Delivers remote settings on the desktop from a JSON file. A fetch settles the path at once,
 * waits in the delivery queue, then reads the file and passes the outcome to the callback. The
 * text goes through Parse, which checks its size, its syntax, that it is an object and how deep it
 * nests. Every refusal ends as an empty optional with a reason in the log, so a caller has a
 * single failure case to handle.
 */
#include "platform/desktop/DesktopRemoteSettings.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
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
    return DesktopRemoteSettings::Parse(text.str(), path);
}

}  // namespace

std::optional<nlohmann::json> DesktopRemoteSettings::Parse(std::string_view text, std::string_view source) {
    // A value nested past the limit would overflow the stack when it is written out for the log.
    const engine::JsonLimits& limits = engine::JsonLimits::Current();
    // The size is checked before parsing, so an oversized text costs no parse; one of exactly
    // maxFileBytes still passes.
    if (text.size() > limits.maxFileBytes) {
        engine::Log::Warning("Remote settings: {} holds {} bytes, more than {}; the built-in defaults stay",
                             source, text.size(), limits.maxFileBytes);
        return std::nullopt;
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next check catches.
    nlohmann::json values = nlohmann::json::parse(text, nullptr, false);
    if (values.is_discarded() || !values.is_object()) {
        engine::Log::Warning(
            "Remote settings: {} is not a JSON object of settings; the built-in defaults stay", source);
        return std::nullopt;
    }
    if (size_t depth = engine::JsonReader::Depth(values); depth > limits.maxDepth) {
        engine::Log::Warning("Remote settings: {} nests {} deep, more than {}; the built-in defaults stay",
                             source, depth, limits.maxDepth);
        return std::nullopt;
    }
    return values;
}

std::unique_ptr<RemoteSettingsProvider> RemoteSettingsProvider::MakeDefault() {
    return std::make_unique<DesktopRemoteSettings>();
}

void DesktopRemoteSettings::DoFetch(Fetched fetched) {
    std::string path = source.empty() ? engine::Storage::PathOf(kDefaultFile) : source;
    // The lambda holds copies and not `this`, so changing `source` during the wait does not
    // redirect a fetch under way. The file itself is read only on delivery.
    Deliveries::Post(fetchSeconds, [path, fetched = std::move(fetched)] {
        std::optional<nlohmann::json> values = ReadSettings(path);
        if (fetched) fetched(std::move(values));
    });
}

}  // namespace platform
