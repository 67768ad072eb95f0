#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Rect.h"

// Fields for templates: origin, size, cellSize, obstacleMask, walkablePolygons, scanOnStart,
// maxRequestsPerFrame.
namespace engine {

// The answer to a path request. Waypoints run from the start to the goal, both included: the
// requested points themselves when they lie on walkable cells, else the nearest walkable cell centres
// the search moved them to.
struct PathResult {
    bool ok = false;
    std::vector<Vec2> waypoints;
    std::string error;  // empty when ok
    Vec2 from{}, to{};  // as requested
};
using PathCallback = std::function<void(const PathResult&)>;

// A walkable grid over a rectangle of the world, and an A* search on it (jump point search: 8
// neighbours, never cutting a corner past a blocked cell) whose paths are pulled straight wherever the
// grid allows.
//
// A cell is walkable when its centre lies inside one of the walkable polygons (the whole grid when
// there are none) and no solid collider (triggers do not count) on a layer of obstacleMask overlaps
// it. Scan() looks again (it runs by itself at Start and before the first request when never run);
// move furniture, then Scan.
//
// Requests are answered from Update on a later frame than the one they were made in, never inside
// RequestPath, at most maxRequestsPerFrame a frame, in the order they came.
class GridPathFinder : public Component {
public:
    GridPathFinder();
    ~GridPathFinder() override;

    Vec2 origin{-30, -5};  // the grid's bottom left corner, world units
    Vec2 size{60, 10};
    float cellSize = 0.25f;
    uint32_t obstacleMask = 0;
    std::vector<std::vector<Vec2>> walkablePolygons;  // world points, either winding
    bool scanOnStart = true;
    int maxRequestsPerFrame = 8;

    void AddWalkableRect(const Rect& area);
    void AddWalkablePolygon(std::vector<Vec2> points);
    void ClearWalkableAreas() { walkablePolygons.clear(); }

    void Scan();
    bool IsScanned() const { return scanned_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // False outside the grid (and before the first scan).
    bool IsWalkable(Vec2 world) const;
    bool CellWalkable(int x, int y) const;
    Vec2 CellCenter(int x, int y) const;
    // False when the point is outside the grid.
    bool WorldToCell(Vec2 world, int& x, int& y) const;

    // Queues a request; `callback` runs on a later frame with the answer. A request with an owner is
    // dropped when the owner is gone by then. Returns an id for CancelPath (never 0).
    int RequestPath(Vec2 from, Vec2 to, PathCallback callback, Component* owner = nullptr);
    void CancelPath(int id);
    int PendingCount() const { return static_cast<int>(requests_.size()); }

    // The same search, answered now (tools and benchmarks). `out` keeps its buffers between calls.
    void FindPath(Vec2 from, Vec2 to, PathResult& out);

    // The first live path finder, or null.
    static GridPathFinder* Main();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Request {
        int id;
        int64_t frame;
        Vec2 from, to;
        PathCallback callback;
        Ref<Component> owner;
        bool owned;
    };
    struct OpenEntry {
        float f;
        float h;
        int cell;
    };

    int Index(int x, int y) const { return y * width_ + x; }
    bool Walk(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && walkable_[Index(x, y)];
    }
    int Padded(int x, int y) const { return (y + 1) * stride_ + x + 1; }
    int RegionOf(int cell) const {
        return region_[static_cast<size_t>(Padded(cell % width_, cell / width_))];
    }
    bool InsideAreas(Vec2 p) const;
    void Label();
    // The walkable cell nearest `p` (of component `region` when it is not 0); -1 when there is none.
    int NearestWalkable(Vec2 p, int region) const;
    int Jump(int x, int y, int dx, int dy, int goal) const;
    bool Search(int start, int goal);
    bool LineClear(Vec2 a, Vec2 b) const;
    void Smooth(Vec2 startPoint, Vec2 goalPoint, std::vector<Vec2>& out);

    bool scanned_ = false;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> walkable_;
    // walkable_ again with a blocked border round it, for the search's inner loops.
    std::vector<uint8_t> padded_;
    int stride_ = 0;
    std::vector<int> region_;  // by padded index: the connected area of each floor cell, 0 for blocked
    // Search scratch, sized at scan: stamps avoid clearing every cell for every search.
    std::vector<float> g_;
    std::vector<int> parent_;
    std::vector<uint32_t> seen_, closed_;
    uint32_t stamp_ = 0;
    std::vector<OpenEntry> open_;
    std::vector<int> cells_;  // the last search's path, start to goal
    std::vector<int> stack_;

    std::vector<Request> requests_;
    int nextId_ = 1;
};

// Asks its node's path finder (or the main one) for paths and keeps the last answer; a new request
// replaces one still waiting. Field for templates: pathFinder (reference).
class Seeker : public Component {
public:
    Ref<GridPathFinder> pathFinder;

    void StartPath(Vec2 from, Vec2 to, PathCallback callback = {});
    // From the node's own position.
    void StartPath(Vec2 to, PathCallback callback = {});
    void CancelPath();
    // Also done when the finder asked is gone.
    bool IsDone() const { return pending_ == 0 || !asked_; }
    const PathResult& LastPath() const { return last_; }

    void OnDisable() override { CancelPath(); }

private:
    GridPathFinder* Finder() const;
    int pending_ = 0;
    Ref<GridPathFinder> asked_;
    PathResult last_;
};

}  // namespace engine
