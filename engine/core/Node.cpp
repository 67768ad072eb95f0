/*
 * Implements the scene tree: ownership, active state, transforms and destruction. A node is owned
 * by its parent's child list or, as a root, by its scene, and moving it means taking that pointer
 * out and handing it on. Local transform values are the source; world values are cached, marked
 * dirty downwards and rebuilt on demand from the parent. Activity changes and destruction both
 * gather the affected nodes first and run component hooks afterwards, through Refs, because a hook
 * may change the tree.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

Node* Node::Create(std::string name, Node* parent) {
    if (!parent) return CreateIn(std::move(name), SceneManager::ActiveScene());
    std::unique_ptr<Node> n(new Node(std::move(name)));
    Node* raw = n.get();
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    // Copied directly, with no RefreshActive, because a new node has no components to notify.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(n));
    return raw;
}

Node* Node::CreateIn(std::string name, Scene* scene) {
    std::unique_ptr<Node> n(new Node(std::move(name)));
    Node* raw = n.get();
    raw->scene_ = scene;
    raw->activeInHierarchy_ = true;
    scene->roots_.push_back(std::move(n));
    return raw;
}

Node::~Node() {
    // Children first, then components, each unregistering itself.
    children_.clear();
    components_.clear();
}

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Must be set before Activate, which reads the node. On an active node, Awake and OnEnable run
    // inside this call; otherwise they wait for RefreshActive.
    raw->node_ = this;
    changeCount_++;
    components_.push_back(std::move(c));
    if (activeInHierarchy_ && !destroying_) raw->Activate();
}

bool Node::IsComponentGone(const Component* c) {
    return c->destroyedHookRan_;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    changeCount_++;
    // Under an inactive parent the effective state stays false, so only activeSelf_ changes and no
    // hook runs.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Sets the flags of a whole subtree first, so hooks that run afterwards see every node of it active.
void Node::CollectActiveChange(bool parentActive, std::vector<Ref<Node>>& changed) {
    bool now = parentActive && activeSelf_;
    // If this node's effective state is unchanged, so is its subtree's: a child switched off by
    // itself stays off when its parent turns on, and nothing below it needs a visit.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    changed.emplace_back(this);
    for (auto& c : children_) c->CollectActiveChange(now, changed);
}

void Node::RefreshActive(bool parentActive) {
    std::vector<Ref<Node>> changed;
    CollectActiveChange(parentActive, changed);
    // Hooks may add components or children, or flip flags again: walk by index and re-check.
    for (auto& ref : changed) {
        Node* n = ref.Get();
        if (!n) continue;
        // Read at the visit, not when collected, so a node flipped by an earlier hook follows its
        // current state.
        bool now = n->activeInHierarchy_;
        for (size_t i = 0; i < n->components_.size(); ++i) {
            // A hook flipped this node, and the nested RefreshActive has already brought its
            // components to the new state.
            if (n->activeInHierarchy_ != now) break;
            Component* c = n->components_[i].get();
            if (now)
                c->Activate();
            else
                c->Deactivate();
        }
    }
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

int Node::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = SiblingIndex();
    if (from < 0) return;
    // `to` is the index after the move. In A B C D, moving A to 2 leaves B C D, and inserting at 2
    // gives B C A D.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    changeCount_++;
    auto self = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(self));
}

// Hands ownership to the caller, who must store the pointer or the subtree is freed. parent_ and
// scene_ keep their old values until the caller sets them.
std::unique_ptr<Node> Node::DetachFromOwner() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            auto self = std::move(list[i]);
            list.erase(list.begin() + static_cast<long>(i));
            return self;
        }
    }
    return nullptr;
}

void Node::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetSceneRecursive(s);
}

void Node::AdoptAsRoot(std::unique_ptr<Node> self, Scene* scene) {
    parent_ = nullptr;
    SetSceneRecursive(scene);
    scene->roots_.push_back(std::move(self));
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    // A null parent is let through even for a root, which then moves to the end of its scene's
    // roots.
    if (parent == parent_ && parent) return;
    // Such a cycle would leave the subtree owned only by itself, cut off from any scene.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Log::Error("Node '{}' cannot become a child of its own descendant", name_);
        return;
    }
    // Read while the old parent is still linked, since world values depend on it.
    Vec3 pos = Position();
    Vec3 rot = EulerAngles();
    Vec3 scale = LossyScale();
    auto self = DetachFromOwner();
    if (!self) return;
    changeCount_++;
    if (parent) {
        parent_ = parent;
        SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(self));
    } else {
        AdoptAsRoot(std::move(self), scene_);
    }
    // The cached world values came from the old parent. If the node is already dirty this returns
    // early, as its descendants are dirty too.
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(pos);
        SetEulerAngles(rot);
        Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's
        // scale is 0, the world value is used as it is.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    // Hooks run last, once the node has its new parent and transform.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Follows child names from this node, taking the first match for each segment without
// backtracking: if two children are named "a", "a/b" looks only in the first. An empty path gives
// null, not this node.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == seg) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur == this ? nullptr : cur);
}

// Depth first, so a match inside the first child wins over a second child with that name.
Node* Node::FindDeep(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* d = c->FindDeep(name)) return d;
    }
    return nullptr;
}

// Begins with the root's own name, whereas Find on the root expects a path that starts at its
// children.
std::string Node::Path() const {
    std::string p = name_;
    for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
    return p;
}

// Transform ----------------------------------------------------------------------------------------

void Node::MarkDirty() {
    // A dirty node's descendants are all dirty already (they are cleaned only through their parent).
    if (worldDirty_) return;
    worldDirty_ = true;
    // Rises once per change from clean to dirty, so several setters between two reads count as
    // one.
    transformVersion_++;
    for (auto& c : children_) c->MarkDirty();
}

void Node::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    changeCount_++;
    MarkDirty();
}
void Node::SetLocalEulerAngles(const Vec3& r) {
    localRotation_ = r;
    changeCount_++;
    MarkDirty();
}
void Node::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    changeCount_++;
    MarkDirty();
}

const Affine& Node::WorldMatrix() {
    if (worldDirty_) {
        Affine local = Affine::TRS(localPosition_.xy(), localRotation_.z, {localScale_.x, localScale_.y});
        if (parent_) {
            // This call also refreshes the parent's worldZ_ and worldRotZ_, so it must come before
            // the two sums below.
            world_ = parent_->WorldMatrix() * local;
            worldZ_ = parent_->worldZ_ + localPosition_.z;
            worldRotZ_ = parent_->worldRotZ_ + localRotation_.z;
        } else {
            world_ = local;
            worldZ_ = localPosition_.z;
            worldRotZ_ = localRotation_.z;
        }
        worldDirty_ = false;
    }
    return world_;
}

// Cleans the whole subtree, parents before children.
void Node::UpdateTransforms() {
    WorldMatrix();
    for (auto& c : children_) c->UpdateTransforms();
}

Vec3 Node::Position() {
    const Affine& m = WorldMatrix();
    return {m.tx, m.ty, worldZ_};
}

void Node::SetPosition(const Vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    // Under an unrotated parent at (10, 0) with scale 2, world (14, 0) becomes local (2, 0). The
    // call also brings the parent's worldZ_ up to date for the next line.
    Vec2 l = parent_->WorldMatrix().Inverse().Apply(p.xy());
    SetLocalPosition({l.x, l.y, p.z - parent_->worldZ_});
}

Vec3 Node::EulerAngles() {
    WorldMatrix();
    // Only z accumulates through the parents; x and y are the local angles.
    return {localRotation_.x, localRotation_.y, worldRotZ_};
}

void Node::SetEulerAngles(const Vec3& r) {
    float parentRot = 0;
    if (parent_) {
        parent_->WorldMatrix();
        parentRot = parent_->worldRotZ_;
    }
    // Under a parent turned 30 degrees, a world angle of 90 is stored as 60.
    SetLocalEulerAngles({r.x, r.y, r.z - parentRot});
}

// Multiplies scales axis by axis up the chain and ignores rotation, so below a rotated, unevenly
// scaled parent it is only an approximation.
Vec3 Node::LossyScale() {
    Vec3 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_)
        s = {s.x * n->localScale_.x, s.y * n->localScale_.y, s.z * n->localScale_.z};
    return s;
}

// Destruction --------------------------------------------------------------------------------------

void Node::Destroy(Node* node) {
    if (!node || node->destroying_) return;
    // Marks and queues only; the flag keeps a second request from queueing the node again. Hooks
    // and freeing happen in DestroyNow.
    node->destroying_ = true;
    World::QueueDestroy(node);
}

void Node::Destroy(Component* component) {
    if (!component || component->IsDestroying()) return;
    component->destroying_ = true;
    World::QueueDestroy(component);
}

namespace {
void MarkSubtree(Node* n, std::vector<Node*>& order) {
    order.push_back(n);
    for (auto& c : n->Children()) MarkSubtree(c.get(), order);
}
}  // namespace

void Node::DestroyNow() {
    changeCount_++;
    std::vector<Node*> subtree;
    MarkSubtree(this, subtree);
    std::vector<Ref<Node>> refs(subtree.begin(), subtree.end());
    // Marked before any hook runs, so a component that a hook attaches to these nodes is not
    // activated.
    for (Node* n : subtree) n->destroying_ = true;
    for (auto& r : refs)
        if (Node* n = r.Get())
            for (size_t i = 0; i < n->components_.size(); ++i) n->components_[i]->Deactivate();
    // A second pass, so the whole subtree has been deactivated before the first OnDestroy.
    for (auto& r : refs) {
        Node* n = r.Get();
        if (!n) continue;
        for (size_t i = 0; i < n->components_.size(); ++i) {
            Component* c = n->components_[i].get();
            if (c->destroyedHookRan_) continue;
            // Set before the hook, which keeps OnDestroy from running twice and makes Activate
            // refuse the component from here on.
            c->destroyedHookRan_ = true;
            // A component that never had Awake gets no OnDestroy.
            if (c->awoken_) c->OnDestroy();
        }
    }
    // Detached after the hooks, so they could still reach the parent and siblings.
    auto self = DetachFromOwner();
    // `self` goes out of scope here: the subtree is freed and every Ref to it reads empty.
}

void Node::DontDestroyOnLoad() {
    // Scenes own whole root trees, so calling this on a child moves its root and everything under
    // it.
    Node* root = Root();
    Scene* keep = SceneManager::PersistentScene();
    if (root->scene_ == keep) return;
    auto self = root->DetachFromOwner();
    if (self) root->AdoptAsRoot(std::move(self), keep);
}

}  // namespace engine
