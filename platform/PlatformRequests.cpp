/*
 * Writes each request to the journal and tallies it by service in g_services, which Picture and
 * Count then read. The map has no lock, so calls must not overlap across threads.
 */
#include "platform/PlatformRequests.h"

#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"
#include "platform/DeviceClock.h"
#include "platform/JsonLines.h"

namespace platform {
namespace {

// count equals the sum of the values in counts; recent holds only the newest entries, oldest
// first.
struct ServiceRecord {
    int count = 0;
    // std::less<> lets find take a string_view without building a string for each lookup.
    std::map<std::string, int, std::less<>> counts;
    std::deque<nlohmann::json> recent;
};
std::map<std::string, ServiceRecord, std::less<>> g_services;
}  // namespace

void PlatformRequests::Record(std::string_view service, std::string_view request, nlohmann::json params) {
    nlohmann::json entry = {{"time", DeviceClock::DeviceTime()},
                            {"monotonic", std::round(DeviceClock::MonotonicSeconds() * 1000) / 1000},
                            {"service", service},
                            {"request", request},
                            {"params", std::move(params)}};
    // Written while the entry still has its "service" key. Its own time stamps replace those
    // Append makes, so the journal and the picture show the same moment.
    JsonLines::Append(kJournal, entry);
    auto it = g_services.find(service);
    if (it == g_services.end()) it = g_services.emplace(std::string(service), ServiceRecord{}).first;
    ServiceRecord& s = it->second;
    s.count++;
    auto c = s.counts.find(request);
    if (c == s.counts.end()) c = s.counts.emplace(std::string(request), 0).first;
    c->second++;
    // The picture groups entries under the service name, so the key would only repeat it there.
    entry.erase("service");
    s.recent.push_back(std::move(entry));
    // The 21st request pushes out the oldest entry, while the counts keep rising.
    if (s.recent.size() > kKeptPerService) s.recent.pop_front();
}

nlohmann::json PlatformRequests::Picture() {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [name, s] : g_services) {
        nlohmann::json counts = nlohmann::json::object();
        for (auto& [request, n] : s.counts) counts[request] = n;
        out[name] = {{"count", s.count}, {"counts", std::move(counts)}, {"requests", s.recent}};
    }
    return out;
}

// An unknown service or request gives 0. Using find rather than [] keeps a question from adding an
// empty service to the picture.
int PlatformRequests::Count(std::string_view service, std::string_view request) {
    auto it = g_services.find(service);
    if (it == g_services.end()) return 0;
    if (request.empty()) return it->second.count;
    auto c = it->second.counts.find(request);
    return c == it->second.counts.end() ? 0 : c->second;
}

void PlatformRequests::Clear() {
    g_services.clear();
}

}  // namespace platform
