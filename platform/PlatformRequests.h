#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace platform {

// What the game asked of the phone's services, so tests can see that it vibrated, asked for a review or
// scheduled a reminder. Every provider records each request here before it is carried out: the state
// picture's "platform" section shows it, and one JSON line per request goes to "platform.jsonl" in the
// data folder: {"time": device date, "monotonic": s, "service", "request", "params"}.
class PlatformRequests {
public:
    static constexpr const char* kJournal = "platform.jsonl";
    // The picture keeps this many recent requests per service; the journal and the counts keep all.
    static constexpr size_t kKeptPerService = 20;

    static void Record(std::string_view service, std::string_view request,
                       nlohmann::json params = nlohmann::json::object());
    // {"vibration": {"count": 2, "counts": {"vibrate": 2}, "requests": [{"time", "monotonic",
    // "request", "params"}, ...]}, ...}: services that were asked something, oldest request first.
    static nlohmann::json Picture();
    // Requests of a service so far, or of one kind of request of it.
    static int Count(std::string_view service, std::string_view request = {});
    // Forgets the requests of this run (the journal stays).
    static void Clear();
};

}  // namespace platform
