#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace platform {

// Journals in the data folder, one JSON object a line, appended as things happen. Each line starts
// with the device date ("time") and the monotonic clock ("monotonic", seconds), so a test can line
// them up with the state picture.
class JsonLines {
public:
    // Appends {"time", "monotonic", ...fields} to `fileName` in the data folder. A journal that cannot
    // be written is reported once a run.
    static void Append(std::string_view fileName, const nlohmann::ordered_json& fields);
};

}  // namespace platform
