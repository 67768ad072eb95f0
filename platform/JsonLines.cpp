/*
 * Appends stamped JSON lines to journal files, opening and closing the file on each call so that
 * no handle stays open between them.
 */
#include "platform/JsonLines.h"

#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"
#include "platform/DeviceClock.h"

namespace platform {

void JsonLines::Append(std::string_view fileName, const nlohmann::ordered_json& fields) {
    static std::set<std::string, std::less<>> failed;
    nlohmann::ordered_json line = {{"time", DeviceClock::DeviceTime()},
                                   {"monotonic", std::round(DeviceClock::MonotonicSeconds() * 1000) / 1000}};
    if (fields.is_object())
        for (auto& [key, value] : fields.items()) line[key] = value;
    std::string path = engine::Storage::PathOf(fileName);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    // Invalid UTF-8 is replaced, where the default handler would throw. The compact form escapes
    // line breaks inside texts, so one object stays one line.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (out || failed.count(path)) return;
    failed.insert(path);
    engine::Log::Error("Cannot write the journal {}", path);
}

}  // namespace platform
