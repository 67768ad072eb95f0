#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

// The JSON picture of the game that `--state` writes and script conditions read: what a player could
// see or touch, never private state. The engine supplies the sections time, realTime, frames, timeScale,
// speed, pauseReasons, scenes, activeScene, screen, log, prefs and camera; game code adds its own
// (docs/harness.md lists them and their shapes).
class StatePicture {
public:
    using Section = std::function<nlohmann::json()>;

    // Adds or replaces the top-level key `name`. With an owner, the section goes away by itself once
    // the owner is destroyed, so a component can register in Awake and forget about it.
    static void AddSection(const std::string& name, Section section, const Object* owner = nullptr);
    static void RemoveSection(const std::string& name);

    // The whole picture.
    static nlohmann::json Take();
    // One top-level key; null when there is no such section.
    static nlohmann::json Get(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> SectionNames();

    // A value inside the picture by a dotted path: "coins", "camera.position.0", "pets.Cat.state"
    // (array elements by index, or by the "name" of the element). Null when nothing is there.
    static nlohmann::json Lookup(std::string_view path);
};

}  // namespace engine
