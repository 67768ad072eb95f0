/*
 * Checks the life of nodes and components by driving frames by hand and comparing what happened
 * with an exact list. Recorder components append a line to the shared g_events list from each
 * hook, and tests clear that list between phases so that each comparison covers one step. Changes
 * to the active state call hooks at once, whereas destruction is only queued and carried out at
 * the end of the frame, so many tests look both before and after a Frame call. The later tests
 * cover the node tree, world transforms and lookup by type.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/Find.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Shared by every Recorder in the file, so the fixture empties it before each test; otherwise
// events from an earlier test would break the exact comparisons.
std::vector<std::string> g_events;

// Writes "tag:hook" for each call, for example "r:awake". The tag tells recorders apart, and
// AddComponent passes its arguments on to this constructor, as Spawner does with "s".
struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Awake() override { g_events.push_back(tag + ":awake"); }
    void OnEnable() override { g_events.push_back(tag + ":enable"); }
    void Start() override { g_events.push_back(tag + ":start"); }
    void Update() override { g_events.push_back(tag + ":update"); }
    void LateUpdate() override { g_events.push_back(tag + ":late"); }
    void FixedUpdate() override { g_events.push_back(tag + ":fixed"); }
    void OnDisable() override { g_events.push_back(tag + ":disable"); }
    void OnDestroy() override { g_events.push_back(tag + ":destroy"); }
};

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events.clear();
    }
};

TEST_F(LifecycleTest, HooksRunInOrderOverAComponentsLife) {
    Node* n = Node::Create("pet");
    n->AddComponent<Recorder>();
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:awake", "r:enable"}));
    g_events.clear();
    // A frame of 0.02 s is long enough for one fixed step, which runs after the late update. The
    // 0.01 s frame further down brings none, so its expected list has no "r:fixed".
    Frame(0.02f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:start", "r:update", "r:late", "r:fixed"}));
    g_events.clear();
    Node::Destroy(n);
    EXPECT_TRUE(g_events.empty()) << "destruction waits for the end of the frame";
    Frame(0.01f);
    // A component queued for destruction still gets its update and late update in that last frame,
    // then is disabled before it is destroyed.
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:update", "r:late", "r:disable", "r:destroy"}));
}

TEST_F(LifecycleTest, InactiveNodesDelayAwakeUntilActivated) {
    Node* parent = Node::Create("room");
    parent->SetActive(false);
    Node* child = Node::Create("pet", parent);
    // The child's own flag is on, but its parent is inactive, so even Awake is held back until the
    // parent is activated.
    child->AddComponent<Recorder>();
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_TRUE(g_events.empty());
    Frame(0.02f);
    EXPECT_TRUE(g_events.empty()) << "no updates while inactive";
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:awake", "r:enable"}));
    g_events.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r:disable"}));
}

TEST_F(LifecycleTest, ActiveInHierarchyNeedsEveryAncestor) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    Node* c = Node::Create("c", b);
    b->SetActive(false);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_FALSE(c->ActiveInHierarchy());
    // Two separate reasons now keep c inactive. Turning b back on removes only one of them, so c
    // stays inactive until its own flag is set again.
    c->SetActive(false);
    b->SetActive(true);
    EXPECT_FALSE(c->ActiveInHierarchy());
    c->SetActive(true);
    EXPECT_TRUE(c->ActiveInHierarchy());
    // Moving under an inactive parent deactivates.
    Node* off = Node::Create("off");
    off->SetActive(false);
    c->SetParent(off);
    EXPECT_FALSE(c->ActiveInHierarchy());
}

TEST_F(LifecycleTest, DisablingAComponentAndReenablingCallsStartOnce) {
    Node* n = Node::Create("n");
    auto* r = n->AddComponent<Recorder>();
    // This first frame lets Start run before the component is switched off and on, so a second
    // Start in the next frame would raise the count to 2.
    Frame(0.001f);
    r->SetEnabled(false);
    r->SetEnabled(true);
    Frame(0.001f);
    int starts = 0;
    for (auto& e : g_events) starts += e == "r:start";
    EXPECT_EQ(starts, 1);
}

TEST_F(LifecycleTest, LiveReferencesReadEmptyOnceDestroyed) {
    Node* parent = Node::Create("parent");
    Node* child = Node::Create("child", parent);
    Recorder* rec = child->AddComponent<Recorder>();
    Ref<Node> refChild = child;
    Ref<Recorder> refRec = rec;
    Node::Destroy(parent);
    EXPECT_TRUE(refChild) << "still alive until the end of the frame";
    // Only the parent was passed to Destroy. The child does not report itself as being destroyed,
    // although it goes with the parent at the end of the frame.
    EXPECT_TRUE(refChild->IsDestroying() == false);
    Frame(0.001f);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refRec);
    EXPECT_EQ(refRec.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsNode) {
    Node* n = Node::Create("n");
    Recorder* rec = n->AddComponent<Recorder>();
    Ref<Recorder> ref = rec;
    Node::Destroy(rec);
    // The second request names an object that is still alive, because no frame has run since the
    // first.
    Node::Destroy(rec);  // twice is harmless
    Frame(0.001f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(n->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(n->Components().size(), 0u);
}

TEST_F(LifecycleTest, SiblingOrderAndPaths) {
    Node* root = Node::Create("Canvas");
    Node* a = Node::Create("A", root);
    Node* b = Node::Create("B", root);
    Node* c = Node::Create("C", root);
    Node* btn = Node::Create("CloseBtn", b);
    // The order goes from A, B, C to C, A, B here, and to C, B, A once A is moved last, which
    // leaves B at index 1.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->Child(0), c);
    EXPECT_EQ(root->Child(1), a);
    a->SetAsLastSibling();
    EXPECT_EQ(root->Child(2), a);
    EXPECT_EQ(b->SiblingIndex(), 1);
    // Find follows a path relative to the node it is called on, while FindDeep needs just the name
    // and looks below the direct children too.
    EXPECT_EQ(root->Find("B/CloseBtn"), btn);
    EXPECT_EQ(root->Find("B/Missing"), nullptr);
    EXPECT_EQ(root->FindDeep("CloseBtn"), btn);
    EXPECT_EQ(btn->Path(), "Canvas/B/CloseBtn");
}

TEST_F(LifecycleTest, WorldTransformsComposeAndSurviveReparenting) {
    Node* parent = Node::Create("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 1});
    Node* child = Node::Create("child", parent);
    child->SetLocalPosition({1, 0, -1});
    // The local point (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by
    // (10, 0), giving (10, 2). The z value stays at -1 because the parent's z scale is 1.
    Vec3 p = child->Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, -1, 1e-4);
    EXPECT_NEAR(child->EulerAngles().z, 90, 1e-4);
    // Keeping the world placement when moved to the root.
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->Position().x, 10, 1e-4);
    EXPECT_NEAR(child->Position().y, 2, 1e-4);
    // With no parent left to supply it, the factor 2 has to move into the child's own scale for
    // its world size to stay the same.
    EXPECT_NEAR(child->LocalScale().x, 2, 1e-4);
    // A parent that moves carries its children.
    child->SetParent(parent, true);
    // The child kept its offset of (0, 2) from the parent, so moving the parent to the origin puts
    // it at (0, 2).
    parent->SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(child->Position().x, 0, 1e-4);
    EXPECT_NEAR(child->Position().y, 2, 1e-4);
    // SetPosition in world space under a rotated, scaled parent.
    child->SetPosition({3, 4, 0});
    EXPECT_NEAR(child->Position().x, 3, 1e-4);
    EXPECT_NEAR(child->Position().y, 4, 1e-4);
}

TEST_F(LifecycleTest, CannotParentUnderOwnDescendant) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    b->SetLocalPosition({1, 1, 0});
    // Accepting this would make a loop of parents. The call is refused with one logged error, and
    // both links stay as they were.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

struct Spawner : Component {
    // Adds a node while the update pass is running, at most three times, one per frame. This is
    // how the test below gets a component that appears in the middle of a frame.
    void Update() override {
        if (spawned < 3) {
            spawned++;
            Node::Create("spawned")->AddComponent<Recorder>("s");
        }
    }
    int spawned = 0;
};

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    Node::Create("spawner")->AddComponent<Spawner>();
    Frame(0.001f);
    // The new recorder wakes and is enabled inside AddComponent, but it gets no start or update in
    // the frame that created it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"s:awake", "s:enable"}));
    g_events.clear();
    Frame(0.001f);
    // The spawner runs first and makes the second one; then the first spawned one starts.
    EXPECT_EQ(g_events, (std::vector<std::string>{"s:awake", "s:enable", "s:start", "s:update", "s:late"}));
}

struct ThingA : Component {};

TEST_F(LifecycleTest, FindObjectOfTypeSkipsInactiveAndDestroying) {
    Node* off = Node::Create("off");
    off->AddComponent<ThingA>();
    off->SetActive(false);
    EXPECT_EQ(FindObjectOfType<ThingA>(), nullptr);
    // Passing true includes inactive nodes in the search.
    EXPECT_NE(FindObjectOfType<ThingA>(true), nullptr);
    Node* on = Node::Create("on");
    ThingA* t = on->AddComponent<ThingA>();
    EXPECT_EQ(FindObjectOfType<ThingA>(), t);
    Node::Destroy(on);
    // No frame has run since Destroy, so the search passes over a node as soon as it is queued,
    // unlike a Ref, which stays set until the end of the frame.
    EXPECT_EQ(FindObjectOfType<ThingA>(), nullptr);
}

}  // namespace
