#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// A 10,000-node tree, 10 wide at the top, moved at its root each iteration so every world transform
// must be recomputed.
void BM_TransformTree10k(benchmark::State& state) {
    Engine::Shutdown();
    Node* root = Node::Create("root");
    std::vector<Node*> level{root};
    int count = 1;
    while (count < 10000) {
        std::vector<Node*> next;
        for (Node* parent : level)
            for (int i = 0; i < 10 && count < 10000; ++i, ++count) {
                Node* n = Node::Create("n", parent);
                n->SetLocalPosition({static_cast<float>(i), 0.5f, 0});
                n->SetLocalEulerAngles({0, 0, 3.f * static_cast<float>(i)});
                next.push_back(n);
            }
        level = std::move(next);
    }
    float x = 0;
    for (auto _ : state) {
        root->SetLocalPosition({x += 0.01f, 0, 0});
        root->UpdateTransforms();
        benchmark::DoNotOptimize(root->Child(0)->Position());
    }
    Engine::Shutdown();
}
BENCHMARK(BM_TransformTree10k)->Unit(benchmark::kMicrosecond);

struct Owner : Component {};

Routine LongWait() {
    co_await WaitSeconds{1e9f};
}
Routine LongCondition(const int* flag) {
    co_await WaitUntil{[flag] { return *flag != 0; }};
}

// 1,000 waiting routines (half on a timer, half on a condition) checked once.
void BM_Routines1000Waiting(benchmark::State& state) {
    Engine::Shutdown();
    Owner* o = Node::Create("owner")->AddComponent<Owner>();
    int flag = 0;
    for (int i = 0; i < 500; ++i) {
        o->StartRoutine(LongWait());
        o->StartRoutine(LongCondition(&flag));
    }
    for (auto _ : state) {
        Time::frameCount++;
        Routines::Tick();
    }
    Engine::Shutdown();
}
BENCHMARK(BM_Routines1000Waiting)->Unit(benchmark::kMicrosecond);

// One engine frame with nothing in it: the fixed cost of the loop.
void BM_EmptyHeadlessFrame(benchmark::State& state) {
    Engine::Shutdown();
    for (auto _ : state) Engine::Frame(1.f / 60.f);
    Engine::Shutdown();
}
BENCHMARK(BM_EmptyHeadlessFrame)->Unit(benchmark::kNanosecond);

}  // namespace
