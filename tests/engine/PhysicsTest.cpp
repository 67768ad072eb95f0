#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/templates/TypeRegistry.h"

using namespace engine;

namespace {

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics2D::ResetSettings();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Physics2D::ResetSettings();
    }
    // Engine frames of exactly one physics step each.
    static void Steps(int n) { Frames(n, 0.02f); }

    static Node* Make(const char* name, Vec3 pos, int layer = 0, Node* parent = nullptr) {
        Node* n = Node::Create(name, parent);
        n->SetLocalPosition(pos);
        n->SetLayer(layer);
        return n;
    }
    static BoxCollider2D* Box(Node* n, Vec2 size, bool trigger = false) {
        auto* b = n->AddComponent<BoxCollider2D>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    static Rigidbody2D* Body(Node* n, RigidbodyType2D type, float gravityScale = 1) {
        auto* rb = n->AddComponent<Rigidbody2D>();
        rb->bodyType = type;
        rb->gravityScale = gravityScale;
        return rb;
    }
    static std::vector<std::string> Names(const std::vector<Collider*>& hits) {
        std::vector<std::string> out;
        for (Collider* c : hits) out.push_back(c->GetNode()->Name());
        return out;
    }

    // Contacts heard; a member, so that the exits told while the scene is torn down land in it too.
    std::vector<std::string> log;
};

// Writes every contact it hears, as "tag:kind:other node".
struct ContactLog : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Add(const char* kind, Collider* other) {
        log->push_back(tag + ":" + kind + ":" + other->GetNode()->Name());
    }
    void OnTriggerEnter(Collider* c) override { Add("enter", c); }
    void OnTriggerStay(Collider* c) override { Add("stay", c); }
    void OnTriggerExit(Collider* c) override { Add("exit", c); }
};

ContactLog* Listen(Node* n, std::vector<std::string>& log, std::string tag) {
    auto* l = n->AddComponent<ContactLog>();
    l->log = &log;
    l->tag = std::move(tag);
    return l;
}

TEST_F(PhysicsTest, PointQueriesListEveryColliderNearestTheCameraFirstThenNewestFirst) {
    Box(Make("old", {0, 0, 0}), {2, 2});
    Node* front = Make("front", {0.2f, 0, -1}, 3);
    auto* capsule = front->AddComponent<CapsuleCollider2D>();  // three Box2D parts, one hit
    capsule->size = {1, 3};
    Box(Make("behind", {0, 0, 0.5f}), {2, 2}, true);
    Box(Make("new", {0, 0, 0}), {2, 2});
    Box(Make("elsewhere", {5, 0, -5}), {1, 1});
    Box(Make("off", {0, 0, -9}), {2, 2})->GetNode()->SetActive(false);
    Box(Make("disabled", {0, 0, -8}), {2, 2})->SetEnabled(false);
    Node* ghost = Make("ghost", {0, 0, -7});
    Box(ghost, {2, 2});
    Body(ghost, RigidbodyType2D::Kinematic)->simulated = false;

    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.2f})),
              (std::vector<std::string>{"front", "new", "old", "behind"}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.2f}, ~(1u << 3))),
              (std::vector<std::string>{"new", "old", "behind"}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.2f}, 1u << 3)), (std::vector<std::string>{"front"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.2f})->GetNode()->Name(), "front");
    EXPECT_TRUE(Physics2D::OverlapPointAll({3, 3}).empty());

    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.2f}, ~(1u << 3))),
              (std::vector<std::string>{"new", "old"}));
}

TEST_F(PhysicsTest, RaysFindTheNearestColliderAlongThemInTheMask) {
    Box(Make("near", {3, 0, 0}, 2), {1, 1});  // faces x = 2.5
    Box(Make("far", {6, 0, 0}), {1, 1});
    Make("ball", {0, 4, 0})->AddComponent<CircleCollider2D>()->radius = 1;

    struct Case {
        Vec2 origin, direction;
        float distance;
        uint32_t mask;
        const char* hit;  // null: nothing
        float at;         // distance to the hit
    };
    for (const Case& c : {Case{{0, 0}, {1, 0}, 100, kAllLayers, "near", 2.5f},
                          Case{{0, 0}, {5, 0}, 100, kAllLayers, "near", 2.5f},  // any length of direction
                          Case{{0, 0}, {1, 0}, 100, ~(1u << 2), "far", 5.5f},
                          Case{{0, 0}, {1, 0}, 2, kAllLayers, nullptr, 0},  // stops short
                          Case{{0, 0}, {0, 1}, 100, kAllLayers, "ball", 3},
                          Case{{0, 0}, {-1, 0}, 100, kAllLayers, nullptr, 0},
                          Case{{0, 3.5f}, {0, 0}, 0, kAllLayers, "ball", 0}}) {  // no direction: the origin
        RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
        SCOPED_TRACE(c.hit ? c.hit : "nothing");
        ASSERT_EQ(static_cast<bool>(hit), c.hit != nullptr);
        if (!hit) continue;
        EXPECT_EQ(hit.collider->GetNode()->Name(), c.hit);
        EXPECT_NEAR(hit.distance, c.at, 1e-3);
    }
}

TEST_F(PhysicsTest, GravityScaleScalesTheFall) {
    // Box2D integrates velocity first, so n steps of dt drop g * scale * dt^2 * n (n + 1) / 2.
    for (float scale : {1.f, 0.5f, 0.f, -1.f}) {
        Node* n = Make("pebble", {0, 0, 0});
        n->AddComponent<CircleCollider2D>()->radius = 0.1f;
        Body(n, RigidbodyType2D::Dynamic, scale);
        Steps(10);
        EXPECT_NEAR(n->Position().y, -9.81f * scale * 0.02f * 0.02f * 55, 1e-3) << "scale " << scale;
        Node::Destroy(n);
        Steps(1);
    }
}

TEST_F(PhysicsTest, QueriesSeeNodesWhereTheyAreNowAndHitsBelongToTheBodyNode) {
    Node* pet = Make("pet", {0, 0, 0});
    Body(pet, RigidbodyType2D::Kinematic);
    Node* bubble = Make("bubble", {0, 2, 0}, 0, pet);
    bubble->AddComponent<CircleCollider2D>()->radius = 0.5f;
    Steps(1);

    Collider* hit = Physics2D::OverlapPoint({0, 2.3f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetNode(), bubble);
    EXPECT_EQ(hit->BodyNode(), pet);
    EXPECT_EQ(hit->AttachedRigidbody(), pet->GetComponent<Rigidbody2D>());

    // Moved by code this frame, before any step: queries already see it there.
    pet->SetLocalPosition({4, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2.3f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({4, 2.3f}), hit);
}

// Inside a batch the queries share the picture of the first one; what is removed leaves it at once.
TEST_F(PhysicsTest, QueriesInABatchSeeTheRoomOfItsFirstQueryLessWhatWasRemoved) {
    Node* pet = Make("pet", {0, 0, 0});
    Body(pet, RigidbodyType2D::Kinematic);
    auto* petShape = pet->AddComponent<CircleCollider2D>();
    petShape->radius = 0.5f;
    Node* item = Make("item", {2, 0, 0});
    item->AddComponent<CircleCollider2D>()->radius = 0.5f;
    Node* toy = Make("toy", {-2, 0, 0});
    toy->AddComponent<CircleCollider2D>()->radius = 0.5f;
    Steps(1);
    // Moved before the batch's first query: that query sees it moved.
    pet->SetLocalPosition({0, 3, 0});
    {
        Physics2D::QueryBatch batch;
        EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), petShape);
        // Moved, grown or made after the first query: the batch keeps the picture it has.
        pet->SetLocalPosition({6, 3, 0});
        petShape->radius = 2;
        Node* late = Make("late", {0, -3, 0});
        late->AddComponent<CircleCollider2D>()->radius = 0.5f;
        EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), petShape);
        EXPECT_EQ(Physics2D::OverlapPoint({7.5f, 3}), nullptr);
        EXPECT_EQ(Physics2D::OverlapPoint({0, -3}), nullptr);
        EXPECT_EQ(Physics2D::Raycast({-3, 3}, {1, 0}, 20).collider, petShape);
        // Removed: gone from the next answer, so no answer names a collider that is no more.
        item->GetComponent<CircleCollider2D>()->SetEnabled(false);
        toy->SetActive(false);
        EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);
        EXPECT_EQ(Physics2D::OverlapPoint({-2, 0}), nullptr);
        std::vector<Collider*> hits;
        EXPECT_EQ(Physics2D::OverlapBoxAll({0, 0}, {6, 1}, 0, kAllLayers, hits), 0);
    }
    // After the batch every query syncs again.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({7.5f, 3}), petShape);
    EXPECT_NE(Physics2D::OverlapPoint({0, -3}), nullptr);
}

// Triggers are found where the step left their bodies, by points, boxes and rays alike.
TEST_F(PhysicsTest, QueriesFindTriggersWhereTheStepMovedTheirBodies) {
    Node* ball = Make("ball", {0, 0, 0});
    auto* circle = ball->AddComponent<CircleCollider2D>();
    circle->radius = 0.5f;
    circle->isTrigger = true;
    Body(ball, RigidbodyType2D::Dynamic);
    Node* cart = Make("cart", {10, 0, 0});
    Box(cart, {1, 1}, true);
    Body(cart, RigidbodyType2D::Kinematic)->SetVelocity({5, 0});
    Steps(50);
    Vec2 b = ball->Position().xy(), c = cart->Position().xy();
    ASSERT_LT(b.y, -4.5f);
    ASSERT_NEAR(c.x, 15, 0.01f);

    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapBox({10, 0}, {0.2f, 0.2f}), nullptr);
    ASSERT_NE(Physics2D::OverlapPoint(b), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint(b)->GetNode(), ball);
    ASSERT_NE(Physics2D::OverlapBox(c, {0.2f, 0.2f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapBox(c, {0.2f, 0.2f})->GetNode(), cart);
    RaycastHit2D hit = Physics2D::Raycast({c.x, c.y + 5}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetNode(), cart);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics2D::Raycast({c.x, c.y + 5}, {0, -1}));
    EXPECT_EQ(Physics2D::OverlapPoint(b), nullptr);
}

TEST_F(PhysicsTest, ShapesFollowTheirNodesScaleRotationAndFieldEdits) {
    Node* parent = Make("parent", {0, 0, 0});
    parent->SetLocalScale({2, 2, 1});
    Node* n = Make("box", {1, 0, 0}, 0, parent);  // world x = 2
    auto* box = Box(n, {1, 1});
    EXPECT_TRUE(box->OverlapPoint({2.9f, 0.9f}));
    EXPECT_FALSE(box->OverlapPoint({3.1f, 0}));

    n->SetLocalEulerAngles({0, 0, 45});
    box->size = {2, 0.1f};  // a thin bar, 4 x 0.2 in the world, along the diagonal
    EXPECT_TRUE(box->OverlapPoint({2.9f, 0.9f}));
    EXPECT_FALSE(box->OverlapPoint({2.9f, -0.9f}));
    Rect bounds = box->Bounds();
    EXPECT_NEAR(bounds.Center().x, 2, 1e-3);
    EXPECT_NEAR(bounds.width, bounds.height, 1e-3);

    auto* circle = Make("circle", {10, 0, 0})->AddComponent<CircleCollider2D>();
    circle->GetNode()->SetLocalScale({1, 3, 1});  // uneven: the larger scale
    circle->offset = {0, 1};                      // scaled too: centre at y = 3
    EXPECT_TRUE(circle->OverlapPoint({10, 4.4f}));
    EXPECT_FALSE(circle->OverlapPoint({10, 1.4f}));
}

TEST_F(PhysicsTest, BoxesThatOnlyTouchAColliderDoNotOverlapIt) {
    auto* box = Box(Make("box", {0, 0, 0}), {2, 2});  // x and y -1..1
    auto* ball = Make("ball", {10, 0, 0})->AddComponent<CircleCollider2D>();
    ball->radius = 1;  // x 9..11
    struct Case {
        Collider* collider;
        Vec2 center, size;
        bool overlaps;
    };
    for (const Case& c : {Case{box, {1.5f, 0}, {1, 1}, false}, Case{box, {1.49f, 0}, {1, 1}, true},
                          Case{box, {0, -1.5f}, {4, 1}, false}, Case{box, {1.5f, 1.5f}, {1, 1}, false},
                          Case{box, {0, 0}, {0.1f, 0.1f}, true}, Case{ball, {8.5f, 0}, {1, 1}, false},
                          Case{ball, {8.51f, 0}, {1, 1}, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.collider->GetNode()->Name() << " " << c.center.x << ", " << c.center.y);
        EXPECT_EQ(c.collider->OverlapsBox(c.center, c.size), c.overlaps);
        std::vector<Collider*> hits;
        Physics2D::OverlapBoxAll(c.center, c.size, 0, kAllLayers, hits);
        EXPECT_EQ(hits.size(), c.overlaps ? 1u : 0u);
    }
}

TEST_F(PhysicsTest, ADynamicBodyFallsAndLandsOnAStaticBox) {
    Box(Make("floor", {0, -0.5f, 0}), {20, 1});  // top at y = 0
    Node* ball = Make("ball", {1, 3, 2});
    ball->AddComponent<CircleCollider2D>()->radius = 0.5f;
    auto* rb = Body(ball, RigidbodyType2D::Dynamic);
    rb->freezeRotation = true;

    Steps(10);  // 0.2 s of free fall: y = 3 - g t^2 / 2, nearly
    EXPECT_NEAR(ball->Position().y, 3 - 0.5f * 9.81f * 0.04f, 0.05f);
    EXPECT_LT(rb->Velocity().y, -1.5f);
    Steps(140);
    EXPECT_NEAR(ball->Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball->Position().x, 1, 1e-4);
    EXPECT_EQ(ball->Position().z, 2) << "the node keeps its depth";
    EXPECT_NEAR(rb->Velocity().y, 0, 0.05f);
}

// Numbers from a template or a data asset can be too big for a float or not finite at all; Box2D must
// never see them, and the colliders come back once their nodes are usable again.
TEST_F(PhysicsTest, NumbersBox2DCannotTakeLeaveTheColliderOutUntilTheyAreUsableAgain) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Box(Make("floor", {0, -0.5f, 0}), {20, 1});
    Box(Make("huge", {0, 0, 0}), {3e38f, 3e38f});
    Node* far = Make("far", {inf, 1, 0});
    Box(far, {1, 1});
    Body(far, RigidbodyType2D::Dynamic);
    Node* scaled = Make("scaled", {2, 2, 0});
    scaled->SetLocalScale({nan, 1, 1});
    Box(scaled, {1, 1});
    Node* ball = Make("ball", {0, 3, 0});
    ball->AddComponent<CircleCollider2D>()->radius = 0.5f;
    auto* rb = Body(ball, RigidbodyType2D::Dynamic);
    rb->SetVelocity({nan, 0});
    rb->AddForce({inf, 0}, ForceMode2D::Impulse);
    rb->drag = inf;
    Steps(100);
    EXPECT_EQ(Log::Count(LogLevel::Error), 3) << Log::History();
    EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f) << "the usable parts still simulate";
    EXPECT_TRUE(Names(Physics2D::OverlapPointAll({inf, 0}, ~0u)).empty());
    EXPECT_TRUE(Physics2D::Raycast({0, nan}, {0, -1}, 5, ~0u).collider == nullptr);

    far->SetLocalPosition({5, 5, 0});
    scaled->SetLocalScale({1, 1, 1});
    Steps(1);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({2, 2}, ~0u)), std::vector<std::string>{"scaled"});
    EXPECT_EQ(Log::Count(LogLevel::Error), 3);
}

TEST_F(PhysicsTest, ImpulsesChangeVelocityByImpulseOverMassAtOnce) {
    Node* n = Make("toy", {0, 0, 0});
    n->AddComponent<CircleCollider2D>();
    auto* rb = Body(n, RigidbodyType2D::Kinematic, 0);
    rb->mass = 2;
    Steps(1);
    // Made dynamic and pushed in the same breath, as a throw does.
    rb->bodyType = RigidbodyType2D::Dynamic;
    rb->SetVelocity({0, 0});
    rb->AddImpulse({4, -2});
    EXPECT_NEAR(rb->Velocity().x, 2, 1e-5);
    EXPECT_NEAR(rb->Velocity().y, -1, 1e-5);
    EXPECT_NEAR(rb->Mass(), 2, 1e-5);
    Steps(50);
    EXPECT_NEAR(n->Position().x, 2, 1e-3);
    EXPECT_NEAR(n->Position().y, -1, 1e-3);

    // A kinematic body ignores impulses.
    rb->bodyType = RigidbodyType2D::Kinematic;
    rb->SetVelocity({0, 0});
    rb->AddImpulse({100, 0});
    EXPECT_EQ(rb->Velocity().x, 0);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirNodesAndPushDynamicOnes) {
    Node* paddle = Make("paddle", {0, 0, 0});
    Box(paddle, {1, 1});
    auto* kin = Body(paddle, RigidbodyType2D::Kinematic);
    Node* parent = Make("camera", {0, 0, 0});
    paddle->SetParent(parent);
    parent->SetLocalPosition({3, 1, 0});  // moved through its parent
    Steps(1);
    EXPECT_NEAR(kin->Position().x, 3, 1e-5);
    EXPECT_NEAR(kin->Position().y, 1, 1e-5);
    EXPECT_NEAR(paddle->Position().x, 3, 1e-5) << "a still kinematic body leaves its node alone";

    // Given a velocity, it moves its node; a dynamic box in its way gets shoved along.
    Node* crate = Make("crate", {4.2f, 1, 0});
    Box(crate, {1, 1});
    Body(crate, RigidbodyType2D::Dynamic, 0);
    kin->SetVelocity({2, 0});
    Steps(50);
    EXPECT_NEAR(paddle->Position().x, 5, 1e-3);
    EXPECT_GT(crate->Position().x, 5.9f);
}

TEST_F(PhysicsTest, TheLayerMatrixDecidesWhichCollidersCollide) {
    struct Case {
        bool ignore;
        float expectedY;
    };
    for (Case c : {Case{false, 0.5f}, Case{true, -20}}) {
        Physics2D::ResetSettings();
        Physics2D::IgnoreLayerCollision(8, 11, c.ignore);
        EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(11, 8), c.ignore);
        Node* floor = Make("floor", {0, -0.5f, 0}, 11);
        Box(floor, {20, 1});
        Node* ball = Make("ball", {0, 2, 0}, 8);
        ball->AddComponent<CircleCollider2D>()->radius = 0.5f;
        Body(ball, RigidbodyType2D::Dynamic)->freezeRotation = true;
        Steps(150);
        if (c.ignore)
            EXPECT_LT(ball->Position().y, c.expectedY);
        else
            EXPECT_NEAR(ball->Position().y, c.expectedY, 0.02f);
        Node::Destroy(floor);
        Node::Destroy(ball);
        Steps(1);
    }
}

TEST_F(PhysicsTest, LayerNamesAndMasks) {
    Physics2D::SetLayerName(11, "Ground");
    Physics2D::SetLayerName(6, "InteractiveObject");
    EXPECT_EQ(Physics2D::NameToLayer("Ground"), 11);
    EXPECT_EQ(Physics2D::LayerToName(0), "Default");
    EXPECT_EQ(Physics2D::GetMask({"Ground", "InteractiveObject"}), (1u << 11) | (1u << 6));
    EXPECT_EQ(Physics2D::GetMask({"Nowhere"}), 0u);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
    Physics2D::SetLayerCollisionMask(6, 1u << 11);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(6, 11));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(0, 6));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(6, 6));
}

TEST_F(PhysicsTest, TriggersTellEnterStayAndExitToBothSidesAndTheirBodies) {
    Node* sofa = Make("sofa", {0, 0, 0}, 11);
    Box(sofa, {2, 2}, true);
    Listen(sofa, log, "sofa");
    Node* pet = Make("pet", {5, 0, 0});
    Body(pet, RigidbodyType2D::Kinematic);
    Listen(pet, log, "pet");
    Node* feet = Make("feet", {0, 0, 0}, 0, pet);
    feet->AddComponent<CircleCollider2D>()->radius = 0.25f;
    Listen(feet, log, "feet");
    Steps(1);
    EXPECT_TRUE(log.empty());

    pet->SetLocalPosition({0.5f, 0, 0});
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"sofa:enter:feet", "feet:enter:sofa", "pet:enter:sofa"}));
    log.clear();
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"sofa:stay:feet", "feet:stay:sofa", "pet:stay:sofa"}));
    log.clear();
    pet->SetLocalPosition({5, 0, 0});
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"sofa:exit:feet", "feet:exit:sofa", "pet:exit:sofa"}));
    log.clear();

    // Disabling a collider inside ends its contacts at once; destroying the other side later too.
    pet->SetLocalPosition({0, 0, 0});
    Steps(1);
    log.clear();
    feet->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(log, (std::vector<std::string>{"sofa:exit:feet", "feet:exit:sofa", "pet:exit:sofa"}));
    log.clear();
    feet->GetComponent<CircleCollider2D>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(log.size(), 3u);
    log.clear();
    // Destroyed nodes go at the end of the frame, after that frame's step; the collider is
    // disabled before the components after it, so the sofa hears its own exit too.
    Node::Destroy(sofa);
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"sofa:stay:feet", "feet:stay:sofa", "pet:stay:sofa",
                                             "sofa:exit:feet", "feet:exit:sofa", "pet:exit:sofa"}));
}

// Resting bodies go to sleep (they cost nothing), and whatever takes their support away wakes them:
// the support moved by its node, turned into a body of another kind, or gravity changed.
TEST_F(PhysicsTest, SleepingBodiesWakeWhenTheirSupportMovesOrGravityChanges) {
    Node* floor = Make("floor", {0, -0.5f, 0});
    Box(floor, {4, 1});
    Node* shelf = Make("shelf", {10, -0.5f, 0});
    Box(shelf, {4, 1});
    Body(shelf, RigidbodyType2D::Kinematic);
    Node* a = Make("a", {0, 0.5f, 0});
    Box(a, {1, 1});
    Body(a, RigidbodyType2D::Dynamic)->freezeRotation = true;
    Node* b = Make("b", {10, 0.5f, 0});
    Box(b, {1, 1});
    Body(b, RigidbodyType2D::Dynamic)->freezeRotation = true;
    Steps(150);  // three seconds at rest: long enough to fall asleep
    EXPECT_NEAR(a->Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b->Position().y, 0.5f, 0.02f);

    floor->SetLocalPosition({0, -50, 0});
    shelf->SetLocalPosition({10, -50, 0});
    Steps(10);
    EXPECT_LT(a->Position().y, 0.3f) << "the static floor went away";
    EXPECT_LT(b->Position().y, 0.3f) << "the kinematic shelf went away";

    // Landed again, asleep again; then gravity turns upwards.
    floor->SetLocalPosition({0, -0.5f, 0});
    a->SetLocalPosition({0, 0.5f, 0});
    Steps(150);
    EXPECT_NEAR(a->Position().y, 0.5f, 0.02f);
    Physics2D::SetGravity({0, 9.81f});
    Steps(10);
    EXPECT_GT(a->Position().y, 0.7f);
}

// Contacts follow triggers that jump far in one step, and many that crowd one place.
TEST_F(PhysicsTest, TriggerContactsFollowJumpsAndCrowds) {
    Node* seat = Make("seat", {0, 0, 0});
    Box(seat, {1, 1}, true);
    Listen(seat, log, "seat");
    Node* pet = Make("pet", {-20, 0, 0});
    pet->AddComponent<CircleCollider2D>()->radius = 0.4f;
    Body(pet, RigidbodyType2D::Kinematic);
    Steps(1);
    pet->SetLocalPosition({0.2f, 0, 0});
    Steps(1);
    pet->SetLocalPosition({30, 0, 0});
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"seat:enter:pet", "seat:exit:pet"}));

    // Twenty kinematic triggers in a heap, all on the seat: each pair of them and each with the seat.
    log.clear();
    for (int i = 0; i < 20; ++i) {
        Node* n = Make("crowd", {0.01f * static_cast<float>(i), 0, 0});
        n->AddComponent<CircleCollider2D>()->isTrigger = true;
        Body(n, RigidbodyType2D::Kinematic);
    }
    Steps(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "seat:enter:crowd"), 20);
    Steps(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "seat:stay:crowd"), 20);
}

TEST_F(PhysicsTest, TriggersNeedABodyOnOneSideAndTouchingLayers) {
    Node* a = Make("a", {0, 0, 0});
    Box(a, {2, 2}, true);
    Listen(a, log, "a");
    Node* b = Make("b", {0.5f, 0, 0}, 4);
    Box(b, {1, 1});
    Steps(2);
    EXPECT_TRUE(log.empty()) << "two static colliders";

    Body(b, RigidbodyType2D::Kinematic);
    Physics2D::IgnoreLayerCollision(0, 4);
    Steps(2);
    EXPECT_TRUE(log.empty()) << "layers that do not touch";
    Physics2D::IgnoreLayerCollision(0, 4, false);
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter:b"}));
}

// Pairs that cannot meet are never tested, so each change that lets a pair at rest meet must make it
// meet at the next step, and each change that parts a pair must tell its exit.
TEST_F(PhysicsTest, TriggersAtRestMeetAndPartWhenBodiesLayersOrTheMatrixChange) {
    struct Case {
        const char* what;
        bool startsWithBody;
        int startLayer;
        std::function<void(Node* b)> change;
        std::vector<std::string> heard;
    };
    constexpr int kLonely = 5;  // a layer touching no layer
    const std::vector<Case> cases = {
        {"a body joins a static collider",
         false,
         0,
         [](Node* b) { Body(b, RigidbodyType2D::Kinematic); },
         {"a:enter:b", "a:stay:b"}},
        {"a layer that touched nothing touches",
         true,
         kLonely,
         [](Node*) { Physics2D::IgnoreLayerCollision(kLonely, 0, false); },
         {"a:enter:b", "a:stay:b"}},
        {"the node moves to a layer that touches",
         true,
         kLonely,
         [](Node* b) { b->SetLayer(0); },
         {"a:enter:b", "a:stay:b"}},
        {"the node moves to a layer that touches nothing",
         true,
         0,
         [](Node* b) { b->SetLayer(kLonely); },
         {"a:exit:b"}},
        {"its layer stops touching any",
         true,
         0,
         [](Node*) { Physics2D::SetLayerCollisionMask(0, 0); },
         {"a:exit:b"}},
        {"the body leaves",
         true,
         0,
         [](Node* b) { b->GetComponent<Rigidbody2D>()->SetEnabled(false); },
         {"a:exit:b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Physics2D::SetLayerCollisionMask(kLonely, 0);
        Node* a = Make("a", {0, 0, 0});
        Box(a, {2, 2}, true);
        Listen(a, log, "a");
        Node* b = Make("b", {0.5f, 0, 0}, c.startLayer);
        Box(b, {1, 1});
        if (c.startsWithBody) Body(b, RigidbodyType2D::Kinematic);
        Steps(2);
        log.clear();
        c.change(b);
        Steps(2);
        EXPECT_EQ(log, c.heard);
        Node::Destroy(a);
        Node::Destroy(b);
        Steps(1);
        log.clear();
        Physics2D::ResetSettings();
    }
}

// A thrown toy lands on the ground trigger and, as landing code does, turns its own sensor off and
// stops falling from inside the callback.
struct Lander : Component {
    Ref<Collider> sensor;
    Ref<Rigidbody2D> body;
    int landings = 0;
    void OnTriggerEnter(Collider* other) override {
        if (other->GetNode()->Layer() != 11) return;
        landings++;
        sensor->SetEnabled(false);
        body->bodyType = RigidbodyType2D::Kinematic;
        body->SetVelocity({0, 0});
    }
};

TEST_F(PhysicsTest, ALandingCallbackMayDisableItsOwnSensorAndStopTheBody) {
    Node* ground = Make("ground", {0, -3, 0}, 11);
    Box(ground, {20, 0.2f}, true);
    Node* toy = Make("toy", {0, 2, 0});
    auto* rb = Body(toy, RigidbodyType2D::Kinematic);
    auto* sensor = toy->AddComponent<CapsuleCollider2D>();
    sensor->isTrigger = true;
    auto* lander = toy->AddComponent<Lander>();
    lander->sensor = sensor;
    lander->body = rb;
    Steps(1);

    rb->bodyType = RigidbodyType2D::Dynamic;
    rb->AddImpulse({1, 3});
    Steps(150);
    EXPECT_EQ(lander->landings, 1);
    EXPECT_EQ(rb->Velocity().y, 0);
    EXPECT_NEAR(toy->Position().y, -3 + 0.1f + 0.5f, 0.35f) << "stopped where the sensor met the ground";
    float y = toy->Position().y;
    Steps(20);
    EXPECT_EQ(toy->Position().y, y);
}

TEST_F(PhysicsTest, TemplatesKnowThePhysicsComponents) {
    const TypeInfo* box = TypeRegistry::Find("BoxCollider2D");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->FindField("size"), nullptr);
    EXPECT_NE(box->FindField("isTrigger"), nullptr);
    const TypeInfo* rb = TypeRegistry::Find("Rigidbody2D");
    ASSERT_NE(rb, nullptr);
    Node* n = Node::Create("n");
    auto* body = static_cast<Rigidbody2D*>(rb->create(n));
    FieldContext ctx("test", n, n, "Rigidbody2D", "bodyType");
    ASSERT_TRUE(rb->FindField("bodyType")->read(body, Json("Kinematic"), ctx));
    EXPECT_EQ(body->bodyType, RigidbodyType2D::Kinematic);
    EXPECT_NE(TypeRegistry::Find("CircleCollider2D"), nullptr);
    EXPECT_NE(TypeRegistry::Find("CapsuleCollider2D")->FindField("direction"), nullptr);
}

}  // namespace
