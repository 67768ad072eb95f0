/*
 * Builds the JSON picture from two sources: built-in sections computed on request from engine
 * state, and callbacks that other code registers by name. Get tries the built-ins first and then
 * the callbacks, and both the whole picture and dotted lookups go through it. A callback
 * registered with an owner is tied to the owner's alive token; once that expires the section
 * counts as absent and is erased when next read or listed.
 */
#include "engine/harness/StatePicture.h"

#include <charconv>
#include <map>
#include <memory>
#include <optional>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"

namespace engine {
namespace {

using Json = nlohmann::json;

struct Entry {
    StatePicture::Section fn;
    // Needed beside the weak pointer: one that was never set also reads as expired, so this tells
    // "no owner" from "owner gone".
    bool owned = false;
    std::weak_ptr<char> owner;
};

// The map is built on first use, so sections can be added during static initialisation. The
// transparent comparison lets find take a string_view without making a string.
std::map<std::string, Entry, std::less<>>& Sections() {
    static std::map<std::string, Entry, std::less<>> s;
    return s;
}

Json Vec(const Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

Json Scenes() {
    Json a = Json::array();
    for (Scene* s : SceneManager::LoadedScenes())
        if (s->IsLoaded()) a.push_back(s->Name());
    return a;
}

Json ActiveScene() {
    // ActiveScene() makes an empty scene when there is none; the picture must not change the game.
    if (SceneManager::LoadedScenes().empty()) return nullptr;
    return SceneManager::ActiveScene()->Name();
}

Json Prefs() {
    Json o = Json::object();
    for (auto& e : Prefs::Entries()) {
        if (e.isString)
            o[e.key] = e.stringValue;
        else
            o[e.key] = e.intValue;
    }
    return o;
}

Json MainCamera() {
    Camera* c = Camera::Main();
    // With no main camera the section is null, and a path such as "camera.position.0" then reads
    // null too.
    if (!c) return nullptr;
    Rect view = c->ViewRect();
    return {{"node", c->GetNode()->Name()},
            {"position", Vec(c->GetNode()->Position())},
            {"orthographicSize", c->orthographicSize},
            {"view", Json::array({view.x, view.y, view.width, view.height})}};
}

// The engine's own sections, in the order they are written.
std::optional<Json> BuiltIn(std::string_view name) {
    if (name == "time") return Json(Time::time);
    if (name == "realTime") return Json(Time::unscaledTime);
    if (name == "frames") return Json(Time::frameCount);
    if (name == "timeScale") return Json(Time::TimeScale());
    if (name == "speed") return Json(Time::Speed());
    if (name == "pauseReasons") return Json(Time::PauseReasons());
    if (name == "scenes") return Scenes();
    if (name == "activeScene") return ActiveScene();
    if (name == "screen") {
        Vec2 s = Application::ScreenSize();
        return Json{{"width", s.x}, {"height", s.y}};
    }
    if (name == "log")
        return Json{{"info", Log::Count(LogLevel::Info)},
                    {"warning", Log::Count(LogLevel::Warning)},
                    {"error", Log::Count(LogLevel::Error)}};
    if (name == "prefs") return Prefs();
    if (name == "camera") return MainCamera();
    // No value means the name is not an engine section. A section that is present but null, such
    // as the camera without a main one, still counts as built in.
    return std::nullopt;
}

// Must be kept in step with BuiltIn: a name left out here would still answer Get but be absent
// from the whole picture.
constexpr const char* kBuiltIn[] = {"time",   "realTime",    "frames", "timeScale", "speed", "pauseReasons",
                                    "scenes", "activeScene", "screen", "log",       "prefs", "camera"};

bool Dead(const Entry& e) {
    return e.owned && e.owner.expired();
}

}  // namespace

void StatePicture::AddSection(const std::string& name, Section section, const Object* owner) {
    // The name is tested by computing the section and discarding its value.
    if (BuiltIn(name)) {
        Log::Error("State picture: \"{}\" is an engine section and cannot be replaced", name);
        return;
    }
    Entry e{std::move(section), owner != nullptr, {}};
    if (owner) e.owner = owner->AliveToken();
    // A later registration under the same name replaces the earlier callback and owner.
    Sections()[name] = std::move(e);
}

void StatePicture::RemoveSection(const std::string& name) {
    Sections().erase(name);
}

Json StatePicture::Get(std::string_view name) {
    if (auto b = BuiltIn(name)) return *b;
    auto& s = Sections();
    auto it = s.find(name);
    if (it == s.end()) return nullptr;
    if (Dead(it->second)) {
        // Erased without calling it, as the callback may use the owner that is gone.
        s.erase(it);
        return nullptr;
    }
    // Calling an empty std::function would throw, so it reads as null instead.
    return it->second.fn ? it->second.fn() : Json(nullptr);
}

bool StatePicture::Has(std::string_view name) {
    if (BuiltIn(name)) return true;
    auto it = Sections().find(name);
    return it != Sections().end() && !Dead(it->second);
}

std::vector<std::string> StatePicture::SectionNames() {
    std::vector<std::string> out(std::begin(kBuiltIn), std::end(kBuiltIn));
    std::erase_if(Sections(), [](const auto& kv) { return Dead(kv.second); });
    for (auto& [name, e] : Sections()) out.push_back(name);
    return out;
}

Json StatePicture::Take() {
    Json o = Json::object();
    // Walks a copy of the names, so a callback that adds or removes other sections does not
    // disturb the loop.
    for (auto& name : SectionNames()) o[name] = Get(name);
    return o;
}

// Goes down one segment at a time. For "pets.Cat.state" with pets as [{"name": "Cat", "state":
// "idle"}], Get returns the array, "Cat" picks the element by its name, and "state" gives "idle".
Json StatePicture::Lookup(std::string_view path) {
    size_t dot = path.find('.');
    // Without a dot the length is npos, which takes the whole path.
    Json cur = Get(path.substr(0, dot));
    while (dot != std::string_view::npos && !cur.is_null()) {
        path = path.substr(dot + 1);
        dot = path.find('.');
        std::string seg(path.substr(0, dot));
        if (cur.is_object()) {
            auto it = cur.find(seg);
            // Copied before the assignment, because the iterator points into the value being
            // replaced.
            cur = it == cur.end() ? Json(nullptr) : Json(*it);
        } else if (cur.is_array()) {
            // A segment of digits is always an index, so an element named "12" cannot be reached
            // by that name.
            bool numeric = !seg.empty() && seg.find_first_not_of("0123456789") == std::string::npos;
            Json next = nullptr;
            if (numeric) {
                size_t i = 0;
                auto [end, ec] = std::from_chars(seg.data(), seg.data() + seg.size(), i);
                // An index too large for size_t fails the parse and one past the end fails the
                // comparison; both give null.
                if (ec == std::errc() && i < cur.size()) next = cur[i];
            } else {
                for (auto& e : cur)
                    if (e.is_object() && e.contains("name") && e["name"] == seg) {
                        next = e;
                        break;
                    }
            }
            cur = std::move(next);
        } else {
            // Plain values have nothing inside them, so "time.x" is null.
            cur = nullptr;
        }
    }
    return cur;
}

}  // namespace engine
