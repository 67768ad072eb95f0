#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/paths/GridPathFinder.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"

using namespace engine;

namespace {

constexpr int kFurnitureLayer = 9;

// A room-sized grid (60 x 10 world units at 0.25: 240 x 40 cells) with furniture standing on the
// floor in the way: a long sofa, a table, toy boxes and a round rug-blocking pouf.
GridPathFinder* FurnishedRoom() {
    Engine::Shutdown();
    Physics2D::ResetSettings();
    auto* finder = Node::Create("Room")->AddComponent<GridPathFinder>();
    finder->origin = {-30, -5};
    finder->size = {60, 10};
    finder->cellSize = 0.25f;
    finder->obstacleMask = 1u << kFurnitureLayer;
    struct Piece {
        Vec2 at, size;
    };
    for (Piece p : {Piece{{-20, -1}, {6, 7}}, Piece{{-8, 1}, {3, 7.5f}}, Piece{{4, -2}, {2, 6}},
                    Piece{{12, 2}, {4, 6}}, Piece{{22, -1.5f}, {1.5f, 7}}}) {
        Node* n = Node::Create("Furniture");
        n->SetLocalPosition(p.at);
        n->SetLayer(kFurnitureLayer);
        n->AddComponent<BoxCollider2D>()->size = p.size;
    }
    Node* pouf = Node::Create("Pouf");
    pouf->SetLocalPosition({-1, 3});
    pouf->SetLayer(kFurnitureLayer);
    pouf->AddComponent<CircleCollider2D>()->radius = 1.5f;
    finder->Scan();
    return finder;
}

// One path from one end of the room to the other, weaving round every piece.
void BM_PathAcrossRoom(benchmark::State& state) {
    GridPathFinder* finder = FurnishedRoom();
    PathResult result;
    for (auto _ : state) {
        finder->FindPath({-29, 4.5f}, {29, -4.5f}, result);
        benchmark::DoNotOptimize(result.waypoints.data());
    }
    if (!result.ok) state.SkipWithError(result.error.c_str());
    state.counters["waypoints"] = static_cast<double>(result.waypoints.size());
    Engine::Shutdown();
}
BENCHMARK(BM_PathAcrossRoom)->Unit(benchmark::kMicrosecond);

// A goal walled off from the start: answered from the grid's regions without a search.
void BM_PathUnreachable(benchmark::State& state) {
    GridPathFinder* finder = FurnishedRoom();
    Node* n = Node::Create("Wall");
    n->SetLayer(kFurnitureLayer);
    n->SetLocalPosition({26, 0});
    n->AddComponent<BoxCollider2D>()->size = {0.5f, 12};
    finder->Scan();
    PathResult result;
    for (auto _ : state) {
        finder->FindPath({-29, 4.5f}, {29, -4.5f}, result);
        benchmark::DoNotOptimize(result.ok);
    }
    Engine::Shutdown();
}
BENCHMARK(BM_PathUnreachable)->Unit(benchmark::kMicrosecond);

// Rescanning the whole furnished room, as after a piece is moved.
void BM_PathGridScan(benchmark::State& state) {
    GridPathFinder* finder = FurnishedRoom();
    for (auto _ : state) finder->Scan();
    Engine::Shutdown();
}
BENCHMARK(BM_PathGridScan)->Unit(benchmark::kMicrosecond);

}  // namespace
