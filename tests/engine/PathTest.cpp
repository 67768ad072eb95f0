#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/Node.h"
#include "engine/paths/GridPathFinder.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/templates/TypeRegistry.h"

using namespace engine;

namespace {

constexpr int kObstacleLayer = 9;

struct Asker : Component {
    std::function<void()> ask;
    void Update() override {
        if (ask) std::exchange(ask, nullptr)();
    }
};

class PathTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics2D::ResetSettings();
        finder = Node::Create("Room")->AddComponent<GridPathFinder>();
        finder->origin = {-5, -5};
        finder->size = {10, 10};
        finder->cellSize = 0.25f;
        finder->obstacleMask = 1u << kObstacleLayer;
    }
    void TearDown() override {
        EngineTest::TearDown();
        Physics2D::ResetSettings();
    }
    static BoxCollider2D* Obstacle(Vec2 center, Vec2 size, int layer = kObstacleLayer) {
        Node* n = Node::Create("Obstacle");
        n->SetLocalPosition(center);
        n->SetLayer(layer);
        auto* b = n->AddComponent<BoxCollider2D>();
        b->size = size;
        return b;
    }
    // Asks, checks that nothing comes back inside the call, then runs frames until the answer.
    PathResult Ask(Vec2 from, Vec2 to) {
        PathResult got;
        bool answered = false;
        finder->RequestPath(from, to, [&](const PathResult& r) {
            got = r;
            answered = true;
        });
        EXPECT_FALSE(answered) << "answered inside the request";
        Frame(1.f / 60.f);
        EXPECT_TRUE(answered) << "not answered on the next frame";
        return got;
    }
    static float Length(const std::vector<Vec2>& pts) {
        float len = 0;
        for (size_t i = 1; i < pts.size(); ++i) len += Vec2::Distance(pts[i - 1], pts[i]);
        return len;
    }
    // Every point along every leg, a few centimetres apart, is walkable.
    void ExpectLegsWalkable(const std::vector<Vec2>& pts) {
        for (size_t i = 1; i < pts.size(); ++i)
            for (int k = 0; k <= 100; ++k) {
                Vec2 p = pts[i - 1] + (pts[i] - pts[i - 1]) * (static_cast<float>(k) / 100.f);
                EXPECT_TRUE(finder->IsWalkable(p))
                    << "leg " << i << " crosses a blocked cell at " << p.x << ", " << p.y;
            }
    }

    GridPathFinder* finder = nullptr;
};

TEST_F(PathTest, APathGoesAroundAnObstacleInAFewStraightLegs) {
    auto* wall = Obstacle({0, 0}, {1, 6});  // x -0.5..0.5, y -3..3
    Frame(1.f / 60.f);                      // scans at its first frame
    PathResult r = Ask({-3, 0.2f}, {3, -0.4f});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(r.waypoints.front(), (Vec2{-3, 0.2f}));
    EXPECT_EQ(r.waypoints.back(), (Vec2{3, -0.4f}));
    for (Vec2 p : r.waypoints) EXPECT_FALSE(wall->OverlapPoint(p)) << p.x << ", " << p.y;
    ExpectLegsWalkable(r.waypoints);
    // Over or under the wall's end and back down: no staircase of cell steps.
    EXPECT_LE(r.waypoints.size(), 5u);
    EXPECT_LT(Length(r.waypoints), 10.f);  // the shortest way round is about 9
    EXPECT_GT(Length(r.waypoints), 8.5f);
}

// The shortest way over the grid's cells by the same moves (8 neighbours, no cut corners), in world
// units, by plain Dijkstra: what the finder's path must not be longer than, give or take its ends.
float GridDistance(const GridPathFinder& f, Vec2 from, Vec2 to) {
    int sx, sy, gx, gy;
    if (!f.WorldToCell(from, sx, sy) || !f.WorldToCell(to, gx, gy)) return -1;
    int w = f.Width(), h = f.Height();
    std::vector<float> dist(static_cast<size_t>(w * h), 1e30f);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    dist[static_cast<size_t>(sy * w + sx)] = 0;
    open.push({0.f, sy * w + sx});
    while (!open.empty()) {
        auto [d, c] = open.top();
        open.pop();
        if (d > dist[static_cast<size_t>(c)]) continue;
        int x = c % w, y = c / w;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                if ((dx == 0 && dy == 0) || !f.CellWalkable(x + dx, y + dy)) continue;
                if (dx != 0 && dy != 0 && (!f.CellWalkable(x + dx, y) || !f.CellWalkable(x, y + dy)))
                    continue;
                float nd = d + (dx != 0 && dy != 0 ? std::sqrt(2.f) : 1.f);
                size_t ni = static_cast<size_t>((y + dy) * w + x + dx);
                if (nd < dist[ni]) {
                    dist[ni] = nd;
                    open.push({nd, static_cast<int>(ni)});
                }
            }
    }
    float d = dist[static_cast<size_t>(gy * w + gx)];
    return d > 1e29f ? -1 : d * f.cellSize;
}

TEST_F(PathTest, PathsAreNoLongerThanTheShortestWayOverTheGrid) {
    std::mt19937 rng(11);
    auto between = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    int compared = 0;
    for (int layout = 0; layout < 16; ++layout) {
        std::vector<Node*> pieces;
        for (int i = 0; i < 10; ++i) {
            // Drawn one by one: the order of a call's arguments differs between compilers and processors.
            Vec2 centre{between(-4, 4), between(-4, 4)};
            Vec2 size{between(0.3f, 4), between(0.3f, 4)};
            pieces.push_back(Obstacle(centre, size)->GetNode());
        }
        finder->Scan();
        for (int q = 0; q < 10; ++q) {
            Vec2 from{between(-4.9f, 4.9f), between(-4.9f, 4.9f)},
                to{between(-4.9f, 4.9f), between(-4.9f, 4.9f)};
            if (!finder->IsWalkable(from) || !finder->IsWalkable(to)) continue;
            float best = GridDistance(*finder, from, to);
            PathResult r;
            finder->FindPath(from, to, r);
            SCOPED_TRACE(testing::Message() << "layout " << layout << " from " << from.x << ", " << from.y
                                            << " to " << to.x << ", " << to.y);
            ASSERT_EQ(r.ok, best >= 0) << r.error;
            if (!r.ok) continue;
            compared++;
            // Straightening only shortens; the ends are the points themselves, not cell centres.
            EXPECT_LE(Length(r.waypoints), best + finder->cellSize * 1.5f);
            ExpectLegsWalkable(r.waypoints);
        }
        for (Node* n : pieces) Node::Destroy(n);
        Frame(1.f / 60.f);
    }
    EXPECT_GT(compared, 40) << compared;
}

TEST_F(PathTest, RequestsThatCannotBeWalkedAnswerWithAnError) {
    // A walled-in pen with free floor inside.
    Obstacle({2, 3.5f}, {3, 0.5f});
    Obstacle({2, 0.5f}, {3, 0.5f});
    Obstacle({0.75f, 2}, {0.5f, 3.5f});
    Obstacle({3.25f, 2}, {0.5f, 3.5f});
    Obstacle({-3, 0}, {1, 1}, 0);                 // not on an obstacle layer
    Obstacle({-3, 2}, {1, 1})->isTrigger = true;  // an area, not furniture
    finder->Scan();
    ASSERT_TRUE(finder->IsWalkable({2, 2}));
    ASSERT_TRUE(finder->IsWalkable({-3, 0}));
    ASSERT_TRUE(finder->IsWalkable({-3, 2}));

    struct Case {
        Vec2 from, to;
        const char* error;
    };
    for (const Case& c :
         {Case{{-4, -4}, {2, 2}, "no walkable way"}, Case{{2, 2}, {-4, -4}, "no walkable way"},
          Case{{-6, 0}, {0, 0}, "start (-6, 0) is outside"},
          Case{{0, 0}, {0, 5.5f}, "goal (0, 5.5) is outside"}}) {
        PathResult r = Ask(c.from, c.to);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.waypoints.empty());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    EXPECT_TRUE(Ask({-4, -4}, {-3, 0}).ok) << "colliders off the mask do not block";

    finder->cellSize = 0;  // a settings mistake: logged at the scan, and every answer is an error
    finder->Scan();
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    PathResult r = Ask({0, 0}, {1, 1});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("no cells"), std::string::npos) << r.error;
}

TEST_F(PathTest, BlockedEndPointsMoveToTheNearestWalkableCell) {
    auto* sofa = Obstacle({0, 0}, {2, 1});  // x -1..1, y -0.5..0.5
    finder->Scan();
    PathResult r = Ask({-4, 0}, {0.2f, 0.1f});
    ASSERT_TRUE(r.ok) << r.error;
    Vec2 end = r.waypoints.back();
    EXPECT_TRUE(finder->IsWalkable(end));
    EXPECT_FALSE(sofa->OverlapPoint(end));
    EXPECT_NEAR(end.x, 0.125f, 0.26f);  // just above or below the sofa, not round its side
    EXPECT_NEAR(std::fabs(end.y), 0.625f, 0.01f);

    r = Ask({0.9f, 0.4f}, {4, 0});  // starting on the sofa: step off it first
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(finder->IsWalkable(r.waypoints.front()));
    EXPECT_LT(Vec2::Distance(r.waypoints.front(), {0.9f, 0.4f}), 0.5f);
    EXPECT_EQ(r.waypoints.back(), (Vec2{4, 0}));
}

TEST_F(PathTest, WalkableAreasAndRescans) {
    // An L of floor: a bottom strip and a left column.
    finder->AddWalkableRect(Rect::MinMax({-5, -5}, {5, -3}));
    finder->AddWalkablePolygon({{-5, -3}, {-3, -3}, {-3, 5}, {-5, 5}});
    finder->AddWalkablePolygon({{0, 0}, {1, 1}});  // too few points: logged, ignored
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
    finder->Scan();
    EXPECT_FALSE(finder->IsWalkable({2, 2}));
    PathResult r = Ask({4, -4}, {-4, 4});
    ASSERT_TRUE(r.ok) << r.error;
    ExpectLegsWalkable(r.waypoints);
    EXPECT_EQ(r.waypoints.size(), 3u) << "one turn at the corner of the L";

    // Furniture moved onto the corner: nothing changes until the next scan.
    auto* box = Obstacle({-4, -4}, {3, 3});
    EXPECT_TRUE(finder->IsWalkable({-4, -4}));
    finder->Scan();
    EXPECT_FALSE(finder->IsWalkable({-4, -4}));
    EXPECT_FALSE(Ask({4, -4}, {-4, 4}).ok);
    box->GetNode()->SetLocalPosition({20, 20});
    finder->Scan();
    EXPECT_TRUE(Ask({4, -4}, {-4, 4}).ok);
}

TEST_F(PathTest, RequestsAreAnsweredInOrderAFewAFrame) {
    finder->maxRequestsPerFrame = 2;
    std::vector<int> heard;  // request number, then the frame it was answered in, for each answer
    for (int i = 0; i < 5; ++i)
        finder->RequestPath({-4, 0}, {static_cast<float>(i) - 2, 3}, [&heard, i](const PathResult& r) {
            EXPECT_TRUE(r.ok) << r.error;
            heard.push_back(i);
            heard.push_back(static_cast<int>(Time::frameCount));
        });
    // A callback that asks again is answered later, after those already waiting.
    finder->RequestPath({-4, 0}, {4, 4}, [&](const PathResult&) {
        finder->RequestPath({-4, 0}, {4, -4}, [&](const PathResult&) {
            heard.push_back(9);
            heard.push_back(static_cast<int>(Time::frameCount));
        });
    });
    int64_t first = Time::frameCount + 1;
    Frames(5);
    auto f = [first](int n) { return static_cast<int>(first) + n; };
    EXPECT_EQ(heard, (std::vector<int>{0, f(0), 1, f(0), 2, f(1), 3, f(1), 4, f(2), 9, f(3)}));
}

TEST_F(PathTest, TemplatesSetTheGridAndItsFloor) {
    const TypeInfo* info = TypeRegistry::Find("GridPathFinder");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(TypeRegistry::Find("Seeker"), nullptr);
    auto read = [&](const char* field, const char* json) {
        FieldContext ctx("Scenes/Home", finder->GetNode(), finder->GetNode(), "GridPathFinder", field);
        return info->FindField(field)->read(finder, Json::parse(json), ctx);
    };
    ASSERT_TRUE(read("origin", "[-4, -4]"));
    ASSERT_TRUE(read("size", "[8, 2]"));
    ASSERT_TRUE(read("cellSize", "0.5"));
    ASSERT_TRUE(read("walkablePolygons", "[[[-4, -4], [4, -4], [0, -2]]]"));  // a low triangle
    finder->Scan();
    EXPECT_EQ(finder->Width(), 16);
    EXPECT_EQ(finder->Height(), 4);
    EXPECT_TRUE(finder->IsWalkable({0, -2.4f}));
    EXPECT_FALSE(finder->IsWalkable({-3.6f, -2.4f}));
    EXPECT_FALSE(finder->IsWalkable({0, -1.9f})) << "above the grid";
}

TEST_F(PathTest, SeekersKeepTheLatestAnswerAndDropAnswersForTheGone) {
    Node* pet = Node::Create("Pet");
    pet->SetLocalPosition({-2, -2, 0});
    auto* seeker = pet->AddComponent<Seeker>();
    int calls = 0;
    seeker->StartPath({3, 3}, [&](const PathResult&) { calls++; });
    seeker->StartPath({4, -1}, [&](const PathResult&) { calls += 10; });  // replaces the first
    EXPECT_FALSE(seeker->IsDone());
    Frame(1.f / 60.f);
    EXPECT_TRUE(seeker->IsDone());
    EXPECT_EQ(calls, 10);
    ASSERT_TRUE(seeker->LastPath().ok);
    EXPECT_EQ(seeker->LastPath().waypoints.front(), (Vec2{-2, -2}));
    EXPECT_EQ(seeker->LastPath().waypoints.back(), (Vec2{4, -1}));

    // Asked from an Update that runs after the finder's, by an owner destroyed at the end of that
    // frame: by the next frame there is nobody to answer.
    Node* gone = Node::Create("Gone");
    auto* asker = gone->AddComponent<Asker>();
    bool heard = false;
    asker->ask = [&] {
        finder->RequestPath(
            {0, 0}, {1, 1}, [&](const PathResult&) { heard = true; }, asker);
        int cancelled = finder->RequestPath({0, 0}, {1, 1}, [&](const PathResult&) { heard = true; });
        finder->CancelPath(cancelled);
        Node::Destroy(gone);
    };
    Frames(3);
    EXPECT_FALSE(heard);
    EXPECT_EQ(finder->PendingCount(), 0);

    // The finder itself goes before it answers: the seeker stops waiting.
    auto* last = Node::Create("Last")->AddComponent<Asker>();
    last->ask = [&] {
        seeker->StartPath({1, 1});
        Node::Destroy(finder->GetNode());
    };
    Frames(2);
    EXPECT_TRUE(seeker->IsDone());
}

}  // namespace
