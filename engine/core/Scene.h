#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Node;

// A named tree of root nodes.
class Scene final : public Object {
public:
    explicit Scene(std::string name);
    ~Scene() override;
    const std::string& Name() const { return name_; }
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
    Node* FindRoot(const std::string& name) const;
    bool IsLoaded() const { return loaded_; }

private:
    friend class Node;
    friend class SceneManager;
    void DestroyAll();
    std::string name_;
    std::vector<std::unique_ptr<Node>> roots_;
    bool loaded_ = true;
};

enum class LoadSceneMode { Single, Additive };

// A scene load or unload over several frames. Loads stop at 0.9 progress until allowSceneActivation.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::function<void()> completed;
};

// Loads and unloads scenes by name. Scene contents come from a source (the template loader in the game,
// builders in tests); "DontDestroyOnLoad" is the scene of nodes kept across loads.
class SceneManager {
public:
    using Source = std::function<bool(const std::string& name, Scene& scene)>;
    // The fallback source for names with no registered builder; returns false for an unknown scene.
    static void SetSource(Source source);
    static void RegisterBuilder(const std::string& name, std::function<void(Scene&)> builder);
    static void ClearBuilders();

    // Blocking load; returns null (with an error logged) when no source knows the name.
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Immediate unload (tests, shutdown).
    static bool UnloadScene(const std::string& name);

    static Scene* GetSceneByName(const std::string& name);
    static Scene* ActiveScene();
    static void SetActiveScene(Scene* scene);
    static Scene* PersistentScene();
    // Loaded scenes in load order, the persistent scene excluded.
    static std::vector<Scene*> LoadedScenes();
    static int SceneCount();

    // Advances background loads and unloads; called once per frame by the engine.
    static void ProcessPending();
    // Destroys every scene, the persistent one included.
    static void UnloadAll();
};

}  // namespace engine
