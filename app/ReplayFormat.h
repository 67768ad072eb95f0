#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace pawcare {

// What a recorder writes and a replay reads (docs/replay.md): one JSON object a line, the header
// first, then the starting save, then what happened frame by frame.
class ReplayFormat {
public:
    static constexpr int kVersion = 1;
    // A checkpoint of the state picture every two seconds of 60 Hz frames.
    static constexpr int64_t kCheckpointFrames = 120;

    // Input pixels to reference pixels (1920x1080 scaled to the screen's height, centred) and back.
    // Double precision both ways, so a position recorded and replayed on the same screen comes back as
    // the very same float.
    static void ToReference(engine::Vec2 screen, engine::Vec2 size, double& x, double& y);
    static engine::Vec2 FromReference(double x, double y, engine::Vec2 size);

    // The state picture as a checkpoint: a hash of each section and of the whole. Left out are the
    // sections that say how the run is driven (the script, the replay) and the count of info lines,
    // which scripts add to.
    struct Checkpoint {
        std::string hash;
        nlohmann::json sections = nlohmann::json::object();
    };
    static Checkpoint Take();

    static std::string Base64(std::string_view bytes);
    // False when the text is not base64.
    static bool FromBase64(std::string_view text, std::string& out);

    // The file names a replay may write into a data folder: plain names that stay inside it.
    static bool IsSaveFile(std::string_view name);
};

}  // namespace pawcare
