#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The registered order of sorting layer names, back to front. "Default" is always known; a name that
// was never registered is drawn with "Default" (and logged once).
class SortingLayers {
public:
    static void Set(std::vector<std::string> backToFront);
    static const std::vector<std::string>& Names();
    static int IndexOf(std::string_view name);
    // Bumped by Set, so cached indices know when to look again.
    static unsigned Version();
};

}  // namespace engine
