#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Scene;

// A scene object: name, active flag, transform, parent, ordered children, physics layer, components.
// Nodes are owned by their parent, or by their scene when they are roots. Create them with Node::Create.
class Node final : public Object {
public:
    // A new active node under `parent`, or a root of the active scene when parent is null.
    static Node* Create(std::string name, Node* parent = nullptr);
    // A root node of the given scene.
    static Node* CreateIn(std::string name, Scene* scene);
    ~Node() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    // Active flags: activeInHierarchy is true only when this node and every ancestor are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Hierarchy. Sibling order is draw order inside a canvas.
    Node* Parent() const { return parent_; }
    Scene* GetScene() const { return scene_; }
    Node* Root();
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Node* Child(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Moves the node under `parent` (null: a root of its current scene), keeping its world placement
    // when asked.
    void SetParent(Node* parent, bool worldPositionStays = true);
    bool IsChildOf(const Node* ancestor) const;
    // Direct child by name, or a descendant by a slash-separated relative path ("Panel/CloseBtn").
    Node* Find(std::string_view path) const;
    // First descendant (depth first, self excluded) with this name.
    Node* FindDeep(std::string_view name) const;
    // Path from the root, slash separated.
    std::string Path() const;

    // Transform: local position, rotation in degrees and scale, all 3D.
    const Vec3& LocalPosition() const { return localPosition_; }
    const Vec3& LocalEulerAngles() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalEulerAngles(const Vec3& r);
    void SetLocalScale(const Vec3& s);
    Vec3 Position();
    void SetPosition(const Vec3& p);
    Vec3 EulerAngles();  // world rotation (only z composes through parents; x and y are kept as set)
    void SetEulerAngles(const Vec3& r);
    Vec3 LossyScale();
    const Affine& WorldMatrix();
    Vec2 TransformPoint(Vec2 local) { return WorldMatrix().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) { return WorldMatrix().Inverse().Apply(world); }
    // Recomputes the world transforms of this subtree.
    void UpdateTransforms();
    // Bumped whenever this node's world transform may have changed.
    uint32_t TransformVersion() const { return transformVersion_; }

    // Components.
    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentGone(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // The first live component of an engine kind (Component::Kind), found without a dynamic_cast.
    template <typename T>
    T* GetKind(uint8_t kind) const;
    // Bumped whenever any node is moved, scaled, turned, shown, hidden, re-parented, reordered or gets
    // a component: the UI layout is skipped while it stands still.
    static uint64_t ChangeCount() { return changeCount_; }

    bool IsDestroyingInHierarchy() const override {
        for (const Node* n = this; n; n = n->parent_)
            if (n->destroying_) return true;
        return false;
    }

    // Deferred destruction at the end of the frame.
    static void Destroy(Node* node);
    static void Destroy(Component* component);
    // Keeps this node's root across scene loads.
    void DontDestroyOnLoad();

private:
    friend class Component;
    friend class Scene;
    friend class World;
    explicit Node(std::string name) : name_(std::move(name)) {}
    void Attach(std::unique_ptr<Component> c);
    static bool IsComponentGone(const Component* c);
    void MarkDirty();
    void RefreshActive(bool parentActive);
    void CollectActiveChange(bool parentActive, std::vector<Ref<Node>>& changed);
    void SetSceneRecursive(Scene* s);
    std::unique_ptr<Node> DetachFromOwner();
    void AdoptAsRoot(std::unique_ptr<Node> self, Scene* scene);
    void DestroyNow();

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    int layer_ = 0;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_{};
    Vec3 localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Affine world_{};
    float worldZ_ = 0;
    float worldRotZ_ = 0;
    bool worldDirty_ = true;
    uint32_t transformVersion_ = 1;
    static inline uint64_t changeCount_ = 1;
};

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <typename T>
T* Node::GetKind(uint8_t kind) const {
    for (auto& c : components_)
        if (c->IsKind(kind) && !IsComponentGone(c.get())) return static_cast<T*>(c.get());
    return nullptr;
}

template <typename T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentGone(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine
