#include "engine/paths/GridPathFinder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/paths/PathComponents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"

namespace engine {
namespace {

constexpr float kSqrt2 = 1.41421356f;
// A grid beyond this many cells is a mistake in the settings, not a room.
constexpr int kMaxCells = 1 << 21;

std::vector<GridPathFinder*>& Live() {
    static std::vector<GridPathFinder*> live;
    return live;
}

bool InsidePolygon(const std::vector<Vec2>& poly, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float Octile(int ax, int ay, int bx, int by) {
    int dx = std::abs(ax - bx), dy = std::abs(ay - by);
    return static_cast<float>(std::max(dx, dy)) + (kSqrt2 - 1) * static_cast<float>(std::min(dx, dy));
}

constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kDy[8] = {0, 0, 1, -1, 1, -1, 1, -1};

}  // namespace

GridPathFinder::GridPathFinder() {
    // Referenced from here so that linking the path finder links its template registrations.
    detail::RegisterPathComponents();
    Live().push_back(this);
}

GridPathFinder::~GridPathFinder() {
    std::erase(Live(), this);
}

GridPathFinder* GridPathFinder::Main() {
    for (GridPathFinder* f : Live())
        if (f->IsActiveAndEnabled()) return f;
    return nullptr;
}

void GridPathFinder::AddWalkableRect(const Rect& area) {
    Vec2 mn = area.Min(), mx = area.Max();
    walkablePolygons.push_back({mn, {mx.x, mn.y}, mx, {mn.x, mx.y}});
}

void GridPathFinder::AddWalkablePolygon(std::vector<Vec2> points) {
    if (points.size() < 3) {
        Log::Warning("Path finder on \"{}\": a walkable polygon needs three points, got {}",
                     GetNode()->Name(), points.size());
        return;
    }
    walkablePolygons.push_back(std::move(points));
}

bool GridPathFinder::InsideAreas(Vec2 p) const {
    if (walkablePolygons.empty()) return true;
    for (auto& poly : walkablePolygons)
        if (poly.size() >= 3 && InsidePolygon(poly, p)) return true;
    return false;
}

void GridPathFinder::Scan() {
    if (cellSize <= 0 || size.x <= 0 || size.y <= 0) {
        Log::Error("Path finder on \"{}\": cell size {} and grid size {} x {} must be positive",
                   GetNode()->Name(), cellSize, size.x, size.y);
        width_ = height_ = 0;
    } else {
        width_ = std::max(1, static_cast<int>(std::ceil(size.x / cellSize - 1e-4f)));
        height_ = std::max(1, static_cast<int>(std::ceil(size.y / cellSize - 1e-4f)));
        if (static_cast<int64_t>(width_) * height_ > kMaxCells) {
            Log::Error("Path finder on \"{}\": {} x {} cells is too many; make the cells bigger",
                       GetNode()->Name(), width_, height_);
            width_ = height_ = 0;
        }
    }
    size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    walkable_.assign(n, 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            walkable_[static_cast<size_t>(Index(x, y))] = InsideAreas(CellCenter(x, y));

    if (obstacleMask != 0 && n > 0) {
        // Only the cells under each obstacle's bounds get the exact test.
        static std::vector<Collider*> obstacles;
        Physics2D::OverlapBoxAll(origin + size * 0.5f, size, 0, obstacleMask, obstacles);
        Vec2 cell{cellSize, cellSize};
        for (Collider* c : obstacles) {
            if (c->isTrigger) continue;  // an area to notice, not something in the way
            Rect b = c->Bounds();
            int x0 = std::max(0, static_cast<int>(std::floor((b.x - origin.x) / cellSize)));
            int y0 = std::max(0, static_cast<int>(std::floor((b.y - origin.y) / cellSize)));
            int x1 =
                std::min(width_ - 1, static_cast<int>(std::floor((b.x + b.width - origin.x) / cellSize)));
            int y1 =
                std::min(height_ - 1, static_cast<int>(std::floor((b.y + b.height - origin.y) / cellSize)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    // A centre inside settles it cheaply; only the cells along the edge need the box.
                    auto& w = walkable_[static_cast<size_t>(Index(x, y))];
                    Vec2 at = CellCenter(x, y);
                    if (w && (c->OverlapPoint(at) || c->OverlapsBox(at, cell))) w = 0;
                }
        }
    }

    g_.assign(n, 0);
    parent_.assign(n, -1);
    seen_.assign(n, 0);
    closed_.assign(n, 0);
    stamp_ = 0;
    open_.clear();
    open_.reserve(n);
    cells_.reserve(static_cast<size_t>(width_ + height_) * 2);
    stride_ = width_ + 2;
    padded_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height_ + 2), 0);
    for (int y = 0; y < height_; ++y)
        std::copy_n(walkable_.begin() + Index(0, y), width_, padded_.begin() + Padded(0, y));
    Label();
    scanned_ = true;
}

// Connected areas of floor, so that an unreachable goal is known without searching the whole grid.
// Four neighbours are enough: a diagonal step needs both cells beside it free, and those already
// join its ends. Works on the padded grid, whose border stops the flood without bounds checks.
void GridPathFinder::Label() {
    region_.assign(padded_.size(), 0);
    const uint8_t* w = padded_.data();
    const int offsets[4] = {1, -1, stride_, -stride_};
    int next = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            int first = Padded(x, y);
            if (!w[first] || region_[static_cast<size_t>(first)]) continue;
            ++next;
            stack_.clear();
            stack_.push_back(first);
            region_[static_cast<size_t>(first)] = next;
            while (!stack_.empty()) {
                int c = stack_.back();
                stack_.pop_back();
                for (int off : offsets) {
                    size_t n = static_cast<size_t>(c + off);
                    if (!w[n] || region_[n]) continue;
                    region_[n] = next;
                    stack_.push_back(c + off);
                }
            }
        }
}

bool GridPathFinder::CellWalkable(int x, int y) const {
    return scanned_ && Walk(x, y);
}

Vec2 GridPathFinder::CellCenter(int x, int y) const {
    return {origin.x + (static_cast<float>(x) + 0.5f) * cellSize,
            origin.y + (static_cast<float>(y) + 0.5f) * cellSize};
}

bool GridPathFinder::WorldToCell(Vec2 world, int& x, int& y) const {
    if (width_ == 0 || cellSize <= 0) return false;
    float fx = (world.x - origin.x) / cellSize, fy = (world.y - origin.y) / cellSize;
    if (!(fx >= 0 && fy >= 0 && fx <= static_cast<float>(width_) && fy <= static_cast<float>(height_)))
        return false;
    // The far edges belong to the last row and column.
    x = std::min(static_cast<int>(fx), width_ - 1);
    y = std::min(static_cast<int>(fy), height_ - 1);
    return true;
}

bool GridPathFinder::IsWalkable(Vec2 world) const {
    int x, y;
    return scanned_ && WorldToCell(world, x, y) && Walk(x, y);
}

int GridPathFinder::NearestWalkable(Vec2 p, int region) const {
    int px, py;
    float fx = (p.x - origin.x) / cellSize, fy = (p.y - origin.y) / cellSize;
    px = std::clamp(static_cast<int>(std::floor(fx)), 0, width_ - 1);
    py = std::clamp(static_cast<int>(std::floor(fy)), 0, height_ - 1);
    int best = -1;
    float bestD = std::numeric_limits<float>::infinity();
    int maxRing = std::max(width_, height_);
    for (int r = 0; r <= maxRing; ++r) {
        // Every cell of a later ring is at least (r - 1) cells away.
        if (best >= 0 && (static_cast<float>(r) - 1) * cellSize > std::sqrt(bestD)) break;
        for (int y = py - r; y <= py + r; ++y) {
            if (y < 0 || y >= height_) continue;
            bool edgeRow = y == py - r || y == py + r;
            for (int x = px - r; x <= px + r; x += (edgeRow ? 1 : 2 * r)) {
                if (x >= 0 && x < width_) {
                    int i = Index(x, y);
                    if (walkable_[static_cast<size_t>(i)] && (region == 0 || RegionOf(i) == region)) {
                        Vec2 d = CellCenter(x, y) - p;
                        float dd = d.x * d.x + d.y * d.y;
                        if (dd < bestD) {
                            bestD = dd;
                            best = i;
                        }
                    }
                }
                if (r == 0) break;
            }
        }
    }
    return best;
}

// The first cell at or beyond (x, y), walking (dx, dy), where the way may turn: the goal, a cell
// beside which a wall just ended, or (going diagonally) a cell from which such a cell lies straight
// ahead. -1 when a wall comes first. The step into (x, y) was checked by the caller. This is where
// searches spend their time, so it walks the padded grid, whose blocked border needs no bounds checks.
int GridPathFinder::Jump(int x, int y, int dx, int dy, int goal) const {
    const uint8_t* w = padded_.data();
    const int s = stride_;
    int at = Padded(x, y), target = Padded(goal % width_, goal / width_);
    // A straight run along `step`, watching the cells to either side (`side` away) for a wall that ends.
    auto straight = [w, target](int at, int step, int side) {
        for (; w[at]; at += step) {
            if (at == target) return at;
            if ((w[at + side] && !w[at + side - step]) || (w[at - side] && !w[at - side - step])) return at;
        }
        return -1;
    };
    int found;
    if (dx != 0 && dy != 0) {
        found = -1;
        for (int step = dy * s + dx; w[at]; at += step) {
            if (at == target || straight(at + dx, dx, s) >= 0 || straight(at + dy * s, dy * s, 1) >= 0) {
                found = at;
                break;
            }
            if (!w[at + dx] || !w[at + dy * s]) break;  // no cutting the corner
        }
    } else if (dx != 0) {
        found = straight(at, dx, s);
    } else {
        found = straight(at, dy * s, 1);
    }
    return found < 0 ? -1 : Index(found % s - 1, found / s - 1);
}

// Jump point search: A* that only queues the cells where the way may turn, and skips the runs of
// open floor between them. It finds paths as short as plain A* on the same moves. Fills cells_
// start first, every cell of the way.
bool GridPathFinder::Search(int start, int goal) {
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        std::fill(closed_.begin(), closed_.end(), 0);
        stamp_ = 1;
    }
    // Equal f: the entry nearer the goal first, which walks straight on across open floor.
    auto worse = [](const OpenEntry& a, const OpenEntry& b) {
        if (a.f != b.f) return a.f > b.f;
        if (a.h != b.h) return a.h > b.h;
        return a.cell > b.cell;
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    int gx = goal % width_, gy = goal / width_;
    open_.clear();
    g_[static_cast<size_t>(start)] = 0;
    parent_[static_cast<size_t>(start)] = -1;
    seen_[static_cast<size_t>(start)] = stamp_;
    float h0 = Octile(start % width_, start / width_, gx, gy);
    open_.push_back({h0, h0, start});
    bool found = false;
    int dirs[8][2];
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), worse);
        OpenEntry e = open_.back();
        open_.pop_back();
        size_t ci = static_cast<size_t>(e.cell);
        if (closed_[ci] == stamp_) continue;
        closed_[ci] = stamp_;
        if (e.cell == goal) {
            found = true;
            break;
        }
        int cx = e.cell % width_, cy = e.cell / width_;
        int n = 0;
        auto add = [&](int dx, int dy) {
            dirs[n][0] = dx;
            dirs[n][1] = dy;
            n++;
        };
        int p = parent_[ci];
        if (p < 0) {
            for (int k = 0; k < 8; ++k) {
                if (!Walk(cx + kDx[k], cy + kDy[k])) continue;
                if (k >= 4 && (!Walk(cx + kDx[k], cy) || !Walk(cx, cy + kDy[k]))) continue;
                add(kDx[k], kDy[k]);
            }
        } else {
            // Only the ways that no shorter path through the parent already covers.
            int dx = sign(cx - p % width_), dy = sign(cy - p / width_);
            if (dx != 0 && dy != 0) {
                bool vertical = Walk(cx, cy + dy), horizontal = Walk(cx + dx, cy);
                if (vertical) add(0, dy);
                if (horizontal) add(dx, 0);
                if (vertical && horizontal) add(dx, dy);
            } else if (dx != 0) {
                bool ahead = Walk(cx + dx, cy), up = Walk(cx, cy + 1), down = Walk(cx, cy - 1);
                if (ahead) {
                    add(dx, 0);
                    if (up) add(dx, 1);
                    if (down) add(dx, -1);
                }
                if (up) add(0, 1);
                if (down) add(0, -1);
            } else {
                bool ahead = Walk(cx, cy + dy), right = Walk(cx + 1, cy), left = Walk(cx - 1, cy);
                if (ahead) {
                    add(0, dy);
                    if (right) add(1, dy);
                    if (left) add(-1, dy);
                }
                if (right) add(1, 0);
                if (left) add(-1, 0);
            }
        }
        for (int k = 0; k < n; ++k) {
            int j = Jump(cx + dirs[k][0], cy + dirs[k][1], dirs[k][0], dirs[k][1], goal);
            if (j < 0) continue;
            size_t ju = static_cast<size_t>(j);
            if (closed_[ju] == stamp_) continue;
            int jx = j % width_, jy = j / width_;
            float ng = g_[ci] + Octile(cx, cy, jx, jy);
            if (seen_[ju] == stamp_ && ng >= g_[ju]) continue;
            seen_[ju] = stamp_;
            g_[ju] = ng;
            parent_[ju] = e.cell;
            float h = Octile(jx, jy, gx, gy);
            open_.push_back({ng + h, h, j});
            std::push_heap(open_.begin(), open_.end(), worse);
        }
    }
    cells_.clear();
    if (!found) return false;
    // Between two jump points the way runs in one direction: fill in its cells.
    for (int c = goal; c >= 0; c = parent_[static_cast<size_t>(c)]) {
        cells_.push_back(c);
        int p = parent_[static_cast<size_t>(c)];
        if (p < 0) break;
        int x = c % width_, y = c / width_;
        int dx = sign(p % width_ - x), dy = sign(p / width_ - y);
        for (x += dx, y += dy; Index(x, y) != p; x += dx, y += dy) cells_.push_back(Index(x, y));
    }
    std::reverse(cells_.begin(), cells_.end());
    return true;
}

// Walks every cell the segment crosses; squeezing diagonally between two cells needs both free.
bool GridPathFinder::LineClear(Vec2 a, Vec2 b) const {
    float ax = (a.x - origin.x) / cellSize, ay = (a.y - origin.y) / cellSize;
    float bx = (b.x - origin.x) / cellSize, by = (b.y - origin.y) / cellSize;
    int x = std::min(static_cast<int>(std::floor(ax)), width_ - 1),
        y = std::min(static_cast<int>(std::floor(ay)), height_ - 1);
    int ex = std::min(static_cast<int>(std::floor(bx)), width_ - 1),
        ey = std::min(static_cast<int>(std::floor(by)), height_ - 1);
    if (!Walk(x, y) || !Walk(ex, ey)) return false;
    float dx = bx - ax, dy = by - ay;
    int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float tDeltaX = sx ? 1.f / std::fabs(dx) : kInf, tDeltaY = sy ? 1.f / std::fabs(dy) : kInf;
    float tMaxX =
        sx > 0 ? (static_cast<float>(x) + 1 - ax) / dx : (sx < 0 ? (ax - static_cast<float>(x)) / -dx : kInf);
    float tMaxY =
        sy > 0 ? (static_cast<float>(y) + 1 - ay) / dy : (sy < 0 ? (ay - static_cast<float>(y)) / -dy : kInf);
    // Stepping until the next crossing lies past the end, not until the end cell is reached: an end
    // point on a cell edge may be reached from the neighbouring cell.
    constexpr float kEnd = 1 - 1e-5f;
    while (std::min(tMaxX, tMaxY) < kEnd) {
        if (std::fabs(tMaxX - tMaxY) < 1e-5f) {
            if (!Walk(x + sx, y) || !Walk(x, y + sy)) return false;
            x += sx;
            y += sy;
            tMaxX += tDeltaX;
            tMaxY += tDeltaY;
        } else if (tMaxX < tMaxY) {
            x += sx;
            tMaxX += tDeltaX;
        } else {
            y += sy;
            tMaxY += tDeltaY;
        }
        if (!Walk(x, y)) return false;
    }
    return true;
}

// Keeps a waypoint only where the straight line from the previous one would leave the walkable
// cells: the furthest point in sight is found by doubling the reach, then halving back.
void GridPathFinder::Smooth(Vec2 startPoint, Vec2 goalPoint, std::vector<Vec2>& out) {
    int last = static_cast<int>(cells_.size()) - 1;
    auto point = [&](int i) {
        return i == last ? goalPoint
                         : CellCenter(cells_[static_cast<size_t>(i)] % width_,
                                      cells_[static_cast<size_t>(i)] / width_);
    };
    out.push_back(startPoint);
    Vec2 anchor = startPoint;
    int at = 0;
    while (at < last) {
        if (LineClear(anchor, goalPoint)) break;
        int good = at + 1, step = 1;
        int bad = last;
        while (good + step < last && LineClear(anchor, point(good + step))) {
            good += step;
            step *= 2;
        }
        bad = std::min(good + step, last);
        while (bad - good > 1) {
            int mid = (good + bad) / 2;
            if (LineClear(anchor, point(mid)))
                good = mid;
            else
                bad = mid;
        }
        anchor = point(good);
        out.push_back(anchor);
        at = good;
    }
    if (out.back() != goalPoint) out.push_back(goalPoint);
}

void GridPathFinder::FindPath(Vec2 from, Vec2 to, PathResult& out) {
    out.ok = false;
    out.waypoints.clear();
    out.error.clear();
    out.from = from;
    out.to = to;
    if (!scanned_) Scan();
    int sx, sy, gx, gy;
    if (width_ == 0) {
        out.error = "the grid has no cells; its settings were logged at the scan";
        return;
    }
    if (!WorldToCell(from, sx, sy)) {
        out.error = fmt::format("the start ({}, {}) is outside the grid", from.x, from.y);
        return;
    }
    if (!WorldToCell(to, gx, gy)) {
        out.error = fmt::format("the goal ({}, {}) is outside the grid", to.x, to.y);
        return;
    }
    int start = Index(sx, sy), goal = Index(gx, gy);
    Vec2 startPoint = from, goalPoint = to;
    if (!walkable_[static_cast<size_t>(start)]) {
        start = NearestWalkable(from, 0);
        if (start < 0) {
            out.error = "no cell of the grid is walkable";
            return;
        }
        startPoint = CellCenter(start % width_, start / width_);
    }
    int region = RegionOf(start);
    if (!walkable_[static_cast<size_t>(goal)]) {
        // A goal on an obstacle: as close as one can walk to it.
        goal = NearestWalkable(to, region);
        goalPoint = CellCenter(goal % width_, goal / width_);
    } else if (RegionOf(goal) != region) {
        out.error = fmt::format("no walkable way from ({}, {}) to ({}, {})", from.x, from.y, to.x, to.y);
        return;
    }
    if (start == goal) {
        out.waypoints.push_back(startPoint);
        if (goalPoint != startPoint) out.waypoints.push_back(goalPoint);
        out.ok = true;
        return;
    }
    if (!Search(start, goal)) {
        out.error = fmt::format("no walkable way from ({}, {}) to ({}, {})", from.x, from.y, to.x, to.y);
        return;
    }
    Smooth(startPoint, goalPoint, out.waypoints);
    out.ok = true;
}

int GridPathFinder::RequestPath(Vec2 from, Vec2 to, PathCallback callback, Component* owner) {
    int id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;
    requests_.push_back(
        {id, Time::frameCount, from, to, std::move(callback), Ref<Component>(owner), owner != nullptr});
    return id;
}

void GridPathFinder::CancelPath(int id) {
    std::erase_if(requests_, [id](const Request& r) { return r.id == id; });
}

void GridPathFinder::Start() {
    if (scanOnStart) Scan();
}

void GridPathFinder::Update() {
    if (requests_.empty()) return;
    static PathResult result;
    int answered = 0;
    // A callback may request or cancel paths: look again at the front each time.
    while (!requests_.empty() && answered < std::max(1, maxRequestsPerFrame)) {
        if (requests_.front().frame >= Time::frameCount) break;
        Request r = std::move(requests_.front());
        requests_.erase(requests_.begin());
        if (r.owned && !r.owner) continue;
        FindPath(r.from, r.to, result);
        answered++;
        if (!result.ok) Log::Info("Path finder on \"{}\": {}", GetNode()->Name(), result.error);
        if (r.callback) r.callback(result);
    }
}

void GridPathFinder::OnDisable() {
    if (!requests_.empty())
        Log::Warning("Path finder on \"{}\" disabled with {} path requests unanswered", GetNode()->Name(),
                     requests_.size());
    requests_.clear();
}

// Seeker ---------------------------------------------------------------------------------------------

GridPathFinder* Seeker::Finder() const {
    if (pathFinder) return pathFinder.Get();
    if (auto* own = GetNode()->GetComponent<GridPathFinder>()) return own;
    return GridPathFinder::Main();
}

void Seeker::StartPath(Vec2 from, Vec2 to, PathCallback callback) {
    CancelPath();
    GridPathFinder* finder = Finder();
    if (!finder) {
        Log::Error("Seeker on \"{}\": no path finder", GetNode()->Name());
        return;
    }
    asked_ = finder;
    pending_ = finder->RequestPath(
        from, to,
        [this, cb = std::move(callback)](const PathResult& r) {
            pending_ = 0;
            last_ = r;
            if (cb) cb(r);
        },
        this);
}

void Seeker::StartPath(Vec2 to, PathCallback callback) {
    Vec3 p = GetNode()->Position();
    StartPath({p.x, p.y}, to, std::move(callback));
}

void Seeker::CancelPath() {
    if (pending_ && asked_) asked_->CancelPath(pending_);
    pending_ = 0;
    asked_.Reset();
}

}  // namespace engine
