/*
 * Times the 2D physics in two ways: stepping a crowded room, and asking which colliders lie under
 * a point. Each benchmark shuts the engine down, restores the physics settings and builds its own
 * scene before the timed loop, then shuts down again, because the library may call the function
 * several times with different iteration counts.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// Sits on every seat, so the timed step includes delivering trigger callbacks.
struct ContactCounter : Component {
    int contacts = 0;
    void OnTriggerEnter(Collider*) override { contacts++; }
    void OnTriggerStay(Collider*) override { contacts++; }
};

// A room with a floor and walls, 50 balls and toys tumbling in it and 50 trigger areas (furniture
// seats, landing grounds) they pass through; the balls are kept moving so the step never idles.
void BM_PhysicsStep50Bodies50Triggers(benchmark::State& state) {
    Engine::Shutdown();
    Physics2D::ResetSettings();
    auto wall = [](Vec2 at, Vec2 size) {
        Node* n = Node::Create("Wall");
        n->SetLocalPosition(at);
        n->AddComponent<BoxCollider2D>()->size = size;
    };
    // The floor's top is at y = -5 and the walls' inner faces are at x = -30 and 30, which
    // encloses every toy's starting place.
    wall({0, -5.5f}, {62, 1});
    wall({-30.5f, 0}, {1, 12});
    wall({30.5f, 0}, {1, 12});
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 50; ++i) {
        Node* n = Node::Create("Toy");
        n->SetLocalPosition({-28.f + static_cast<float>(i) * 1.1f, static_cast<float>(i % 5) * 1.2f - 2, 0});
        if (i % 2)
            n->AddComponent<CircleCollider2D>()->radius = 0.4f;
        else
            n->AddComponent<CapsuleCollider2D>()->size = {0.5f, 1};
        auto* rb = n->AddComponent<Rigidbody2D>();
        // The sideways push runs from -3 to 3 with i, so neighbours start at different speeds: i =
        // 0 gives -3, i = 6 gives 3.
        rb->AddImpulse({static_cast<float>(i % 7) - 3.f, 2});
        bodies.push_back(rb);
    }
    int layer = 11;
    for (int i = 0; i < 50; ++i) {
        Node* n = Node::Create("Seat");
        n->SetLayer(layer);
        n->SetLocalPosition({-29.f + static_cast<float>(i) * 1.18f, static_cast<float>(i % 4) * 2 - 4, 0});
        auto* b = n->AddComponent<BoxCollider2D>();
        b->size = {1, 1.5f};
        b->isTrigger = true;
        n->AddComponent<ContactCounter>();
    }
    int step = 0;
    for (auto _ : state) {
        Physics2D::Simulate(0.02f);
        // Every 100 steps, 2 s of simulated time, odd toys (circles) are kicked right and even
        // ones (capsules) left, so the two kinds keep crossing.
        if (++step % 100 == 0)
            for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->AddImpulse({(i % 2 ? 1.f : -1.f), 4});
    }
    state.counters["bodies"] = Physics2D::BodyCount();
    state.counters["colliders"] = Physics2D::ColliderCount();
    Engine::Shutdown();
}
BENCHMARK(BM_PhysicsStep50Bodies50Triggers)->Unit(benchmark::kMicrosecond);

// One touch's point query among those 100 colliders and 50 triggers.
void BM_PhysicsPointQuery(benchmark::State& state) {
    Engine::Shutdown();
    Physics2D::ResetSettings();
    for (int i = 0; i < 150; ++i) {
        Node* n = Node::Create("Thing");
        // Three rows of 50 at y = -2, 0 and 2; the top row holds the triggers. Boxes 1.5 wide
        // stand 1.18 apart, so neighbours overlap.
        n->SetLocalPosition(
            {-29.f + static_cast<float>(i % 50) * 1.18f, static_cast<float>(i / 50) * 2 - 2, 0});
        auto* b = n->AddComponent<BoxCollider2D>();
        b->size = {1.5f, 2.5f};
        b->isTrigger = i >= 100;
    }
    std::vector<Collider*> hits;
    float x = -25;
    for (auto _ : state) {
        // At y = -0.5 the point lies in the middle row alone, since the bottom row ends at -0.75
        // and the top one starts at 0.75.
        Physics2D::OverlapPointAll({x, -0.5f}, kAllLayers, hits);
        benchmark::DoNotOptimize(hits.data());
        // Sweeps along the row so that successive queries land in different places, starting over
        // once past 25.
        x = x > 25 ? -25 : x + 0.37f;
    }
    Engine::Shutdown();
}
BENCHMARK(BM_PhysicsPointQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
