#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Provider.h"

namespace platform {

// The remote settings service: a set of keyed values fetched in the background.
class RemoteSettingsProvider : public Provider<RemoteSettingsProvider> {
public:
    // The fetched values as one JSON object, or nothing when the fetch failed (the game keeps its
    // built-in defaults then).
    using Fetched = std::function<void(std::optional<nlohmann::json> values)>;
    static std::unique_ptr<RemoteSettingsProvider> MakeDefault();

    // Records the request; `fetched` runs on the main thread on a later frame.
    void Fetch(Fetched fetched);

protected:
    virtual void DoFetch(Fetched fetched) = 0;
};

}  // namespace platform
