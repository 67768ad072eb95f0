/*
 * Keeps the loaded scenes, the active one and a persistent one in one shared state, and builds or
 * destroys scenes by name. LoadScene fills a new scene through a registered builder or, when there
 * is none, through the source. The async calls only queue work, which ProcessPending carries out.
 * Unloading takes a scene out of the list first and then destroys its nodes.
 */
#include "engine/core/Scene.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() {
    DestroyAll();
}

Node* Scene::FindRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (r->Name() == name) return r.get();
    return nullptr;
}

void Scene::DestroyAll() {
    loaded_ = false;
    // Destroy hooks may create nodes (rarely, but never loop forever on it).
    for (int guard = 0; guard < 8 && !roots_.empty(); ++guard) {
        // Refs, not raw pointers, because destroying one root may take another with it. Roots made
        // by destroy hooks go in the next round, and those left after 8 rounds fall to the clear
        // below.
        std::vector<Ref<Node>> roots;
        for (auto& r : roots_) roots.emplace_back(r.get());
        for (auto& r : roots)
            if (Node* n = r.Get()) n->DestroyNow();
    }
    roots_.clear();
}

namespace {

struct PendingOp {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    int stage = 0;
};

struct ScenesState {
    std::vector<std::unique_ptr<Scene>> scenes;
    // Held apart from scenes, so a Single load does not unload it, and name lookups and counts do
    // not see it.
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::map<std::string, std::function<void(Scene&)>> builders;
    SceneManager::Source source;
    std::vector<PendingOp> pending;
};

ScenesState& St() {
    static ScenesState s;
    return s;
}

// The state is set before the callback, so that completed sees a finished operation.
void Finish(AsyncOperation& op) {
    op.progress = 1;
    op.isDone = true;
    if (op.completed) op.completed();
}

}  // namespace

void SceneManager::SetSource(Source source) {
    St().source = std::move(source);
}

void SceneManager::RegisterBuilder(const std::string& name, std::function<void(Scene&)> builder) {
    St().builders[name] = std::move(builder);
}

void SceneManager::ClearBuilders() {
    St().builders.clear();
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    ScenesState& s = St();
    auto scene = std::make_unique<Scene>(name);
    Scene* raw = scene.get();
    s.scenes.push_back(std::move(scene));
    // Nodes that the builder creates without a parent land in the scene being loaded.
    Scene* previousActive = s.active;
    s.active = raw;
    bool ok = false;
    if (auto it = s.builders.find(name); it != s.builders.end()) {
        it->second(*raw);
        ok = true;
    } else if (s.source) {
        ok = s.source(name, *raw);
    }
    if (!ok) {
        Log::Error("Scene '{}' could not be loaded: no such scene", name);
        // Restored before the erase, so that active does not point at the destroyed scene.
        s.active = previousActive;
        std::erase_if(s.scenes, [raw](const std::unique_ptr<Scene>& p) { return p.get() == raw; });
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // Names are gathered first because UnloadScene edits the list. Reloading a scene works
        // too: with the old Menu at index 0 and the new one at 1, UnloadScene("Menu") takes the
        // first match, the old one.
        std::vector<std::string> others;
        for (auto& sc : s.scenes)
            if (sc.get() != raw) others.push_back(sc->Name());
        for (auto& o : others) UnloadScene(o);
        s.active = raw;
    } else {
        s.active = previousActive ? previousActive : raw;
    }
    return raw;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    St().pending.push_back({PendingOp::Load, name, mode, op, 0});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    // Marked as not loaded at once, though its nodes stay until ProcessPending runs the unload.
    if (Scene* sc = GetSceneByName(name)) sc->loaded_ = false;
    St().pending.push_back({PendingOp::Unload, name, LoadSceneMode::Single, op, 0});
    return op;
}

bool SceneManager::UnloadScene(const std::string& name) {
    ScenesState& s = St();
    for (size_t i = 0; i < s.scenes.size(); ++i) {
        if (s.scenes[i]->Name() != name) continue;
        auto scene = std::move(s.scenes[i]);
        s.scenes.erase(s.scenes.begin() + static_cast<long>(i));
        // Moved off this scene before its nodes go, so parentless nodes made by destroy hooks land
        // elsewhere. With no scene left it is null, and ActiveScene then adds an empty one.
        if (s.active == scene.get()) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
        scene->DestroyAll();
        return true;
    }
    return false;
}

void SceneManager::ProcessPending() {
    ScenesState& s = St();
    if (s.pending.empty()) return;
    // Taken out whole, since a builder or a completed callback may queue more work; that waits for
    // the next call.
    auto work = std::move(s.pending);
    s.pending.clear();
    std::vector<PendingOp> keep;
    for (auto& p : work) {
        if (p.kind == PendingOp::Unload) {
            if (!UnloadScene(p.name)) Log::Warning("Scene '{}' is not loaded; nothing to unload", p.name);
            Finish(*p.op);
            continue;
        }
        // A load reads its template on one frame and builds it on a later one, once allowed.
        if (p.stage == 0) {
            p.op->progress = 0.5f;
            p.stage = 1;
            keep.push_back(std::move(p));
        } else if (!p.op->allowSceneActivation) {
            // A load held back reports 0.5 after the first call and 0.9 after later ones; once
            // allowed, it is built and reports 1.
            p.op->progress = 0.9f;
            keep.push_back(std::move(p));
        } else {
            LoadScene(p.name, p.mode);
            // Also reached when the load failed, so isDone means the work is over, not that the
            // scene exists.
            Finish(*p.op);
        }
    }
    for (auto& k : keep) s.pending.push_back(std::move(k));
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& sc : St().scenes)
        if (sc->Name() == name) return sc.get();
    return nullptr;
}

Scene* SceneManager::ActiveScene() {
    ScenesState& s = St();
    if (!s.active) {
        // Code that makes nodes before any scene is loaded gets an empty scene to hold them.
        s.scenes.push_back(std::make_unique<Scene>("Untitled"));
        s.active = s.scenes.back().get();
    }
    return s.active;
}

void SceneManager::SetActiveScene(Scene* scene) {
    St().active = scene;
}

Scene* SceneManager::PersistentScene() {
    ScenesState& s = St();
    if (!s.persistent) s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return s.persistent.get();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& sc : St().scenes) out.push_back(sc.get());
    return out;
}

int SceneManager::SceneCount() {
    return static_cast<int>(St().scenes.size());
}

void SceneManager::UnloadAll() {
    ScenesState& s = St();
    // Queued operations are dropped without Finish, so their completed callbacks are not called.
    s.pending.clear();
    while (!s.scenes.empty()) UnloadScene(s.scenes.back()->Name());
    // Emptied before the reset, so a destroy hook that asks for PersistentScene still gets this
    // one.
    if (s.persistent) s.persistent->DestroyAll();
    s.persistent.reset();
    s.active = nullptr;
    World::FlushDestroyed();
}

}  // namespace engine
