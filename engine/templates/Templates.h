#pragma once
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/templates/TypeRegistry.h"

namespace engine {

// Scenes, screens and prefabs are JSON node trees below the assets folder ("Scenes/Home",
// "UI/GamePlayUI", "Prefabs/Bubble"); docs/templates.md describes the format.
//
// Instantiating builds the whole tree inactive, creates every component, sets every field and
// reference, and only then activates it, so Awake and OnEnable run in tree order with the whole tree in
// place. A bad template is reported (file, node, component, field) and loads as far as it can.
class Templates {
public:
    // The tree of `path` under `parent` (null: a root of the active scene). Null, with an error logged,
    // when the template cannot be read at all or is a scene of several roots.
    static Node* Instantiate(std::string_view path, Node* parent = nullptr);
    // Fills `scene` with the roots of "Scenes/<name>"; false when there is no such template.
    static bool LoadScene(const std::string& name, Scene& scene);
    // Makes LoadScene the scene manager's source of scene contents.
    static void InstallSceneSource();

    // True when the template can be read (it is parsed and cached then).
    static bool Exists(std::string_view path);
    // Puts a template's text in the cache under `path`, as if read from the assets folder.
    static void Preload(std::string_view path, std::string_view jsonText);
    // Forgets every parsed template (after the assets folder changes, or between tests).
    static void ClearCache();
};

// A template to instantiate later, held by a component field (a pool's prefab, a screen's item).
// In a template it is the template's path: "bubblePrefab": "Prefabs/Bubble".
struct Prefab {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    Node* Instantiate(Node* parent = nullptr) const {
        return path.empty() ? nullptr : Templates::Instantiate(path, parent);
    }
    bool operator==(const Prefab&) const = default;
};

template <>
struct FieldCodec<Prefab> {
    static bool Read(const Json& j, Prefab& v, FieldContext& ctx);
    static Json Write(const Prefab& v, const WriteContext&) {
        return v.path.empty() ? Json(nullptr) : Json(v.path);
    }
};

}  // namespace engine
