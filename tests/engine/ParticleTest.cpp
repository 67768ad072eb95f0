/*
 * Checks particle emitters from birth to drawing. Most tests build a quiet emitter with Make,
 * change the few settings they are about, then run frames of a fixed length so that births and
 * deaths can be counted by hand. Others call Emit and Simulate directly, to follow a single
 * particle without the frame loop. The last tests set fields from JSON through the type registry
 * and read pixels back from a rendered frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CoreTestSupport.h"
#include "RenderTestSupport.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/templates/TypeRegistry.h"

using namespace engine;

namespace {

class ParticleTest : public EngineTest {
protected:
    // A quiet emitter: nothing by rate, one second cycles, straight up at 1 unit/s, long lives.
    static ParticleEmitter* Make(Vec3 at = {}) {
        Node* n = Node::Create("Sparkles");
        n->SetLocalPosition(at);
        auto* e = n->AddComponent<ParticleEmitter>();
        e->rateOverTime = 0;
        e->spreadAngle = 0;
        // Longer than the burst tests run, so there a count falls just when particles are cleared,
        // not because they aged out.
        e->lifetimeMin = e->lifetimeMax = 10;
        e->seed = 7;
        return e;
    }
};

TEST_F(ParticleTest, BurstsFireAtTheirTimesInEveryCycleUpToTheCap) {
    auto* e = Make();
    e->bursts = {{0, 5}, {0.5f, 3}};
    e->maxParticles = 12;
    Frame(0.1f);  // plays at its first frame; the burst at 0 comes with it
    EXPECT_TRUE(e->IsPlaying());
    EXPECT_EQ(e->ParticleCount(), 5);
    // Now 0.4 s into the cycle, short of the burst at 0.5; the two frames after this reach 0.6 and
    // pass it. The checks keep clear of the burst time itself, so rounding in the summed steps
    // cannot shift the result.
    Frames(3, 0.1f);
    EXPECT_EQ(e->ParticleCount(), 5);
    Frames(2, 0.1f);
    EXPECT_EQ(e->ParticleCount(), 8);
    Frames(5, 0.1f);  // into the second cycle: 5 more, but only 4 fit
    EXPECT_EQ(e->ParticleCount(), 12);

    // Passing true also clears the 12 live particles. Without that they would still be there two
    // seconds later and the count below could not be 8, which is 5 + 3 from a single cycle.
    e->Stop(true);
    e->looping = false;
    e->Play();
    Frames(20, 0.1f);
    EXPECT_EQ(e->ParticleCount(), 8) << "one cycle, then no more";
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_TRUE(e->IsAlive());
}

TEST_F(ParticleTest, HiddenEmittersDropTheirParticlesAndPlayAfreshWhenShown) {
    auto* e = Make();
    e->bursts = {{0, 4}};
    e->looping = false;
    Frame(0.1f);
    ASSERT_EQ(e->ParticleCount(), 4);
    // Two seconds, well past the single one second cycle, so playback has ended by itself before
    // the node is hidden.
    Frames(20, 0.1f);
    EXPECT_FALSE(e->IsPlaying());
    e->GetNode()->SetActive(false);  // back to its pool
    EXPECT_EQ(e->ParticleCount(), 0);
    e->GetNode()->SetActive(true);
    // Playing starts inside SetActive, but the burst needs the next frame.
    EXPECT_TRUE(e->IsPlaying());
    Frame(0.1f);
    EXPECT_EQ(e->ParticleCount(), 4) << "the burst again, and nothing left from before";

    // Disabling the component clears particles just as hiding the node does; with playOnAwake off,
    // enabling it again does not start playback.
    e->playOnAwake = false;
    e->SetEnabled(false);
    e->SetEnabled(true);
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_EQ(e->ParticleCount(), 0);
}

TEST_F(ParticleTest, RateOverTimeAndLifetimes) {
    auto* e = Make();
    e->rateOverTime = 10;
    e->lifetimeMin = e->lifetimeMax = 0.5f;
    e->looping = false;
    e->duration = 1;
    // 10 a second for 0.5 s gives 5.
    Frames(10, 0.05f);  // half a second: 5 born, none old enough to die
    EXPECT_EQ(e->ParticleCount(), 5);
    Frames(10, 0.05f);  // the first five died as five more were born
    EXPECT_EQ(e->ParticleCount(), 5);
    for (const Particle& p : e->Particles()) EXPECT_LT(p.age, 0.5f);
    // Emission ended at 1 s, so the last births die by about 1.5 s. Eleven frames reach 1.55 s,
    // one step beyond that.
    Frames(11, 0.05f);
    EXPECT_EQ(e->ParticleCount(), 0);
    EXPECT_FALSE(e->IsAlive());
    e->Emit(3);  // by hand, even when stopped
    EXPECT_EQ(e->ParticleCount(), 3);
}

TEST_F(ParticleTest, ParticlesMoveFallGrowAndFadeOverTheirLives) {
    auto* e = Make({1, 2, 0});
    e->playOnAwake = false;
    e->speedMin = e->speedMax = 2;
    e->gravity = {0, -1};
    e->lifetimeMin = e->lifetimeMax = 2;
    e->startSizeMin = e->startSizeMax = 0.5f;
    e->sizeOverLifeStart = 1;
    e->sizeOverLifeEnd = 3;
    e->colorStart = {1, 0, 0, 1};
    e->colorEnd = {0, 0, 1, 0};
    e->GetNode()->SetLocalEulerAngles({0, 0, -90});  // up turns to the right
    e->Play();
    e->Emit(1);
    // One second in 100 small steps, called directly so that no engine frame adds time of its own.
    // The particle is then at half of its 2 s life, which the size and colour checks rely on.
    for (int i = 0; i < 100; ++i) e->Simulate(0.01f);
    const Particle& p = e->Particles()[0];
    Vec2 w = e->WorldPosition(p);
    // Speed 2 for 1 s moves it from x 1 to 3, and gravity takes y from 2 to 1.5. The tolerance
    // leaves room for adding up motion in steps.
    EXPECT_NEAR(w.x, 1 + 2 * 1.f, 0.02f);
    EXPECT_NEAR(w.y, 2 - 0.5f * 1 * 1, 0.02f) << "gravity pulls down the world's way";
    // Halfway between 1 and 3 the growth factor is 2, so a start size of 0.5 becomes 1.
    EXPECT_NEAR(e->SizeOf(p), 0.5f * 2, 1e-3);
    Color c = e->ColorOf(p);
    EXPECT_NEAR(c.r, 0.5f, 1e-3);
    EXPECT_NEAR(c.a, 0.5f, 1e-3);

    // Local particles ride along with their node; world ones stay where they were let go.
    auto* w2 = Make({0, 0, 0});
    w2->simulationSpace = ParticleSpace::World;
    w2->speedMin = w2->speedMax = 0;
    auto* l2 = Make({0, 0, 0});
    l2->speedMin = l2->speedMax = 0;
    w2->Emit(1);
    l2->Emit(1);
    w2->GetNode()->SetLocalPosition({5, 0, 0});
    l2->GetNode()->SetLocalPosition({5, 0, 0});
    EXPECT_EQ(w2->WorldPosition(w2->Particles()[0]), (Vec2{0, 0}));
    EXPECT_EQ(l2->WorldPosition(l2->Particles()[0]), (Vec2{5, 0}));
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    // Runs one emitter for a second and returns copies of its live particles, since the node is
    // destroyed before returning. The extra frame lets that destruction finish, so no emitter is
    // left to draw from the shared random numbers in the next run.
    auto run = [](int seed, uint64_t globalSeed) {
        Random::Seed(globalSeed);
        auto* e = Make();
        e->seed = seed;
        e->rateOverTime = 40;
        e->spreadAngle = 90;
        e->speedMin = 1;
        e->speedMax = 3;
        e->lifetimeMin = 0.3f;
        e->lifetimeMax = 0.8f;
        e->shapeRadius = 0.5f;
        Frames(60);
        std::vector<Particle> out(e->Particles().begin(), e->Particles().end());
        Node::Destroy(e->GetNode());
        Frame(1.f / 60.f);
        return out;
    };
    auto same = [](const std::vector<Particle>& a, const std::vector<Particle>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].position != b[i].position || a[i].lifetime != b[i].lifetime) return false;
        return true;
    };
    auto a = run(3, 1);
    // Without this, two empty results would compare as equal and prove nothing.
    ASSERT_GT(a.size(), 5u);
    EXPECT_TRUE(same(a, run(3, 99))) << "an emitter's own seed wins over the game's";
    EXPECT_FALSE(same(a, run(4, 1)));
    // A seed of 0 means unseeded. The compiler may evaluate the two runs in either order, which is
    // harmless because each one seeds Random itself first.
    EXPECT_TRUE(same(run(0, 5), run(0, 5))) << "unseeded emitters follow engine::Random";
    EXPECT_FALSE(same(run(0, 5), run(0, 6)));
}

TEST_F(ParticleTest, TemplatesSetEmittersAndNameBadBursts) {
    const TypeInfo* info = TypeRegistry::Find("ParticleEmitter");
    ASSERT_NE(info, nullptr);
    Node* n = Node::Create("Hearts");
    auto* e = static_cast<ParticleEmitter*>(info->create(n));
    // Sets one field by name, the way a template does; the context supplies the path that the
    // error messages must contain.
    auto read = [&](const char* field, const char* json) {
        FieldContext ctx("Prefabs/Hearts", n, n, "ParticleEmitter", field);
        return info->FindField(field)->read(e, Json::parse(json), ctx);
    };
    ASSERT_TRUE(read("bursts", R"([{"time": 0.5, "count": 3}, {"count": 2}])"));
    EXPECT_EQ(e->bursts, (std::vector<ParticleBurst>{{0.5f, 3}, {0, 2}}));
    ASSERT_TRUE(read("simulationSpace", R"("World")"));
    EXPECT_EQ(e->simulationSpace, ParticleSpace::World);
    ASSERT_TRUE(read("sortingLayer", R"("Effects")"));  // the drawable's own fields too
    EXPECT_EQ(e->sortingLayer, "Effects");

    // Bad bursts are named and left out; the good ones load.
    ASSERT_TRUE(read("bursts", R"([{"time": 1}, {"time": 0.2, "count": 4}, {"time": "soon", "count": 1}])"));
    // The read replaces the earlier list and still succeeds. The first entry lacks a count and the
    // third has text for a time, which makes the two errors; a missing time, as above, just means
    // 0.
    EXPECT_EQ(e->bursts, (std::vector<ParticleBurst>{{0.2f, 4}}));
    EXPECT_EQ(Log::Count(LogLevel::Error), 2);
    EXPECT_TRUE(Log::Contains("Prefabs/Hearts")) << Log::History();
    EXPECT_TRUE(Log::Contains("expected a burst")) << Log::History();
}

// Drawn as flat squares (no sprite) into the headless frame, in the room and on a canvas.
class ParticleDrawTest : public RenderTest {};

TEST_F(ParticleDrawTest, EmittersDrawInTheRoomAndOnACanvas) {
    using namespace engine;
    Node* room = Node::Create("Confetti");
    room->SetLocalPosition({-4, 0, 0});
    auto* e = room->AddComponent<ParticleEmitter>();
    e->playOnAwake = false;
    e->speedMin = e->speedMax = 0;
    e->startSizeMin = e->startSizeMax = 1;  // 108 pixels on a 1080 high frame
    e->colorStart = e->colorEnd = {1, 0, 0, 1};
    e->Emit(1);

    Canvas* canvas = MakeCanvas();
    Node* holder = Node::Create("UIStars", canvas->GetNode());
    auto* rt = holder->AddComponent<RectTransform>();
    // Three quarters across and halfway up puts the square's centre at pixel 1440, 540.
    rt->anchorMin = rt->anchorMax = {0.75f, 0.5f};
    auto* ui = holder->AddComponent<ParticleEmitter>();
    ui->playOnAwake = false;
    ui->speedMin = ui->speedMax = 0;
    ui->startSizeMin = ui->startSizeMax = 100;  // canvas units: reference pixels
    ui->colorStart = ui->colorEnd = {0, 0, 1, 1};
    ui->Emit(1);

    Step();
    FrameCapture f = Renderer::CaptureFrame();
    // At 108 pixels a unit, x -4 lies 432 pixels left of the centre at 960. The square reaches 54
    // pixels each way, so 45 is inside and 60 outside; the canvas one reaches 50, so the same
    // offsets work.
    EXPECT_EQ(Pixel(f, 960 - 4 * 108, 540), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Pixel(f, 960 - 4 * 108 + 45, 540 - 45), (Color{1, 0, 0, 1}));
    EXPECT_NE(Pixel(f, 960 - 4 * 108 + 60, 540), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Pixel(f, 1440, 540), (Color{0, 0, 1, 1}));
    EXPECT_EQ(Pixel(f, 1440 + 45, 540 + 45), (Color{0, 0, 1, 1}));
    EXPECT_NE(Pixel(f, 1440 + 60, 540), (Color{0, 0, 1, 1}));
    // Comparing the address of the first particle shows whether the storage moved during the
    // frames that follow.
    const Particle* before = e->Particles().data();
    Steps(5);
    EXPECT_EQ(e->Particles().data(), before) << "the store is not reallocated while playing";
}

}  // namespace
