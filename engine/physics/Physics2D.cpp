#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace physics_detail {
namespace {

constexpr Vec2 kDefaultGravity{0, -9.81f};
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Solid contacts only (triggers are not in Box2D's world: their overlaps are tracked by the pair phase
// below), and layers are matched here because Box2D's filter bits are 16.
class LayerFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return Simulation::LayersTouch(Simulation::FromFixture(a)->GetNode()->Layer(),
                                       Simulation::FromFixture(b)->GetNode()->Layer());
    }
};

enum class Contact { Enter, Stay, Exit };

// Two colliders overlapping with at least one of them a trigger; `first` was enabled before `second`.
struct TriggerPair {
    Collider* first;
    Collider* second;
    uint64_t firstOrder;
    uint64_t secondOrder;
    bool operator<(const TriggerPair& o) const {
        return firstOrder != o.firstOrder ? firstOrder < o.firstOrder : secondOrder < o.secondOrder;
    }
    bool operator==(const TriggerPair& o) const {
        return firstOrder == o.firstOrder && secondOrder == o.secondOrder;
    }
};

// A contact waiting to be told. The body nodes are taken when it is queued: a collider being
// disabled has already left its body by the time its exit is delivered.
struct ContactEvent {
    Contact kind;
    Ref<Collider> a, b;
    Ref<Node> aBody, bBody;
};

// One part of a collider in the query tree or the pair phase (the proxy's user data).
struct PartProxy {
    Collider* collider = nullptr;
    int part = 0;
    bool trigger = false;
    int id = -1;
};

uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

struct QueryHit {
    float z;
    uint64_t order;
    Collider* collider;
};

struct State {
    std::unique_ptr<b2World> world;
    LayerFilter filter;
    Vec2 gravity = kDefaultGravity;
    bool hitTriggers = true;
    std::array<std::string, Physics2D::kLayerCount> names{};
    std::array<uint32_t, Physics2D::kLayerCount> matrix{};
    uint32_t matrixVersion = 1;
    std::vector<Rigidbody2D*> bodies;  // in enable order
    std::vector<Collider*> colliders;  // in enable order
    bool reattach = false;
    int queryBatches = 0;      // open QueryBatch scopes
    bool batchSynced = false;  // the open batch's one sync is done
    uint64_t nextOrder = 1;
    std::vector<TriggerPair> pairs;  // overlapping now, sorted
    std::vector<TriggerPair> found;  // this step's, sorted
    std::vector<ContactEvent> events;
    // Every live part, solid or trigger, for the queries (Box2D's world holds the solid ones only).
    b2DynamicTree queryTree;
    // Box2D's broad phase over the parts that may raise contacts, kept between steps like its own
    // contact manager keeps its contacts: only parts that moved out of their margin look for new
    // neighbours, so a step costs what the pairs near each other cost, not a tree query per trigger.
    b2BroadPhase pairPhase;
    std::deque<PartProxy> pool;              // stable addresses for the proxies' user data
    std::vector<PartProxy*> unused;          // rows of the pool free for reuse
    std::unordered_set<uint64_t> nearPairs;  // fat boxes overlapping, pairs that may meet
    std::vector<uint64_t> farPairs;
    bool dispatching = false;
    std::vector<QueryHit> hits;
    int hook = 0;

    State() { ResetSettings(); }
    void ResetSettings() {
        gravity = kDefaultGravity;
        hitTriggers = true;
        names.fill({});
        names[0] = "Default";
        matrix.fill(kAllLayers);
        matrixVersion++;
        if (world) world->SetGravity(ToB2(gravity));
    }
};

// Never freed: components destroyed by static destructors at exit may still reach it.
State& S() {
    static State* s = new State();
    return *s;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Physics2D::kLayerCount;
}

uint32_t Bit(int layer) {
    return ValidLayer(layer) ? 1u << layer : 0u;
}

bool InMask(const Collider* c, uint32_t mask) {
    return (mask & Bit(c->GetNode()->Layer())) != 0;
}

// Nearest the camera first, then the most recently enabled; each collider once.
void SortHits(std::vector<Collider*>& out) {
    auto& hits = S().hits;
    hits.clear();
    for (Collider* c : out) hits.push_back({c->GetNode()->Position().z, c->EnableOrder(), c});
    std::sort(hits.begin(), hits.end(), [](const QueryHit& a, const QueryHit& b) {
        if (a.z != b.z) return a.z < b.z;
        return a.order > b.order;
    });
    out.clear();
    for (auto& h : hits)
        if (out.empty() || out.back() != h.collider) out.push_back(h.collider);
}

// The part behind a query tree proxy when a query may find it: its body is in the world, its layer
// in the mask, and it is solid or queries see triggers.
const PartProxy* Findable(int32 id, uint32_t mask) {
    const auto* p = static_cast<const PartProxy*>(S().queryTree.GetUserData(id));
    if (p->trigger && !S().hitTriggers) return nullptr;
    if (!InMask(p->collider, mask) || !Simulation::PartBody(p->collider)->IsEnabled()) return nullptr;
    return p;
}

class PointQuery {
public:
    PointQuery(b2Vec2 p, uint32_t mask, std::vector<Collider*>& out) : p_(p), mask_(mask), out_(out) {}
    bool QueryCallback(int32 id) {
        const PartProxy* p = Findable(id, mask_);
        if (p && Simulation::PartShape(p->collider, p->part)
                     ->TestPoint(Simulation::PartBody(p->collider)->GetTransform(), p_))
            out_.push_back(p->collider);
        return true;
    }

private:
    b2Vec2 p_;
    uint32_t mask_;
    std::vector<Collider*>& out_;
};

class ShapeQuery {
public:
    ShapeQuery(const BoxProbe& probe, uint32_t mask, std::vector<Collider*>& out)
        : probe_(probe), mask_(mask), out_(out) {}
    bool QueryCallback(int32 id) {
        const PartProxy* p = Findable(id, mask_);
        if (p && probe_.Overlaps(Simulation::PartShape(p->collider, p->part),
                                 Simulation::PartBody(p->collider)->GetTransform()))
            out_.push_back(p->collider);
        return true;
    }

private:
    const BoxProbe& probe_;
    uint32_t mask_;
    std::vector<Collider*>& out_;
};

// Each part the ray meets shortens it, so the last one met is the nearest.
class ClosestRay {
public:
    explicit ClosestRay(uint32_t mask) : mask_(mask) {}
    float RayCastCallback(const b2RayCastInput& input, int32 id) {
        const PartProxy* p = Findable(id, mask_);
        b2RayCastOutput out;
        if (!p || !Simulation::PartShape(p->collider, p->part)
                       ->RayCast(&out, input, Simulation::PartBody(p->collider)->GetTransform(), 0))
            return input.maxFraction;
        hit.collider = p->collider;
        hit.point = FromB2((1.f - out.fraction) * input.p1 + out.fraction * input.p2);
        hit.normal = FromB2(out.normal);
        hit.fraction = out.fraction;
        return out.fraction;
    }
    RaycastHit2D hit;

private:
    uint32_t mask_;
};

void Queue(Contact kind, Collider* a, Collider* b) {
    S().events.push_back({kind, a, b, a->BodyNode(), b->BodyNode()});
}

void Tell(Contact kind, Node* node, Collider* other) {
    if (!node || !other) return;
    auto& comps = node->Components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        switch (kind) {
            case Contact::Enter:
                c->OnTriggerEnter(other);
                break;
            case Contact::Stay:
                c->OnTriggerStay(other);
                break;
            case Contact::Exit:
                c->OnTriggerExit(other);
                break;
        }
    }
}

void TellSide(Contact kind, Collider* self, Node* bodyNode, Collider* other) {
    if (!self || !other) return;
    Node* own = self->GetNode();
    Tell(kind, own, other);
    if (bodyNode && bodyNode != own) Tell(kind, bodyNode, other);
}

// Delivers queued contacts. Callbacks may enable or disable colliders, which queue more; those are
// delivered by the same loop.
void Dispatch() {
    State& s = S();
    if (s.dispatching) return;
    s.dispatching = true;
    for (size_t i = 0; i < s.events.size(); ++i) {
        ContactEvent e = s.events[i];
        TellSide(e.kind, e.a.Get(), e.aBody.Get(), e.b.Get());
        TellSide(e.kind, e.b.Get(), e.bBody.Get(), e.a.Get());
    }
    s.events.clear();
    s.dispatching = false;
}

}  // namespace

namespace {

// Whether two colliders may raise trigger contacts at all: one is a trigger, at least one has a body,
// they are not parts of one body and their layers touch. Pets crowd one room and all their areas
// overlap, so the pairs nobody can hear are turned away here rather than tested every step. A change
// of body makes new parts, and a change of layer or matrix touches the parts' proxies, so a pair
// turned away is offered again once it may meet.
bool MayMeet(const PartProxy& pa, const PartProxy& pb) {
    if (pa.collider == pb.collider || (!pa.trigger && !pb.trigger)) return false;
    Rigidbody2D* ra = pa.collider->AttachedRigidbody();
    Rigidbody2D* rb = pb.collider->AttachedRigidbody();
    if ((!ra && !rb) || (ra && ra == rb)) return false;
    return Simulation::LayersTouch(pa.collider->GetNode()->Layer(), pb.collider->GetNode()->Layer());
}

// New neighbours from the pair phase.
struct PairCollector {
    void AddPair(void* a, void* b) {
        const auto* pa = static_cast<const PartProxy*>(a);
        const auto* pb = static_cast<const PartProxy*>(b);
        if (MayMeet(*pa, *pb)) S().nearPairs.insert(PairKey(pa->id, pb->id));
    }
};

// The part's box where its body is now (also for a body out of the world).
b2AABB PartBox(Collider* c, int part) {
    b2AABB box;
    Simulation::PartShape(c, part)->ComputeAABB(&box, Simulation::PartBody(c)->GetTransform(), 0);
    return box;
}

PartProxy* NewPartProxy(Collider* c, int part) {
    State& s = S();
    PartProxy* p = nullptr;
    if (s.unused.empty()) {
        p = &s.pool.emplace_back();
    } else {
        p = s.unused.back();
        s.unused.pop_back();
    }
    *p = {c, part, c->isTrigger, -1};
    return p;
}

void FreePartProxy(PartProxy* p) {
    *p = {};
    S().unused.push_back(p);
}

void RemovePairProxy(int id) {
    State& s = S();
    if (id < 0) return;
    std::erase_if(s.nearPairs, [id](uint64_t key) {
        return static_cast<int>(key >> 32) == id || static_cast<int>(key & 0xffffffffu) == id;
    });
    FreePartProxy(static_cast<PartProxy*>(s.pairPhase.GetUserData(id)));
    s.pairPhase.DestroyProxy(id);
}

}  // namespace

b2Body* Simulation::PartBody(const Collider* c) {
    return c->Body();
}

const b2Shape* Simulation::PartShape(const Collider* c, int part) {
    return c->shapes_->shapes[part];
}

void Simulation::AddParts(Collider* c) {
    State& s = S();
    for (int i = 0; i < c->partCount_; ++i)
        c->queryProxies_[static_cast<size_t>(i)] = s.queryTree.CreateProxy(PartBox(c, i), NewPartProxy(c, i));
    PlacePairProxies(c);
}

void Simulation::MoveParts(Collider* c) {
    State& s = S();
    for (int i = 0; i < c->partCount_; ++i)
        s.queryTree.MoveProxy(c->queryProxies_[static_cast<size_t>(i)], PartBox(c, i), b2Vec2_zero);
}

void Simulation::RemoveParts(Collider* c) {
    State& s = S();
    for (int i = 0; i < c->partCount_; ++i) {
        int& query = c->queryProxies_[static_cast<size_t>(i)];
        if (query >= 0) {
            FreePartProxy(static_cast<PartProxy*>(s.queryTree.GetUserData(query)));
            s.queryTree.DestroyProxy(query);
        }
        query = -1;
        RemovePairProxy(c->pairProxies_[static_cast<size_t>(i)]);
        c->pairProxies_[static_cast<size_t>(i)] = -1;
    }
}

void Simulation::PlacePairProxies(Collider* c) {
    State& s = S();
    // A layer that touches none can raise no contact: pets, floor items and furniture are only found
    // by touches, and leaving them out keeps a crowded room from pairing them every step.
    int layer = c->GetNode()->Layer();
    bool wanted = !ValidLayer(layer) || s.matrix[static_cast<size_t>(layer)] != 0;
    for (int i = 0; i < c->partCount_; ++i) {
        int& id = c->pairProxies_[static_cast<size_t>(i)];
        if (!wanted) {
            RemovePairProxy(id);
            id = -1;
        } else if (id < 0) {
            PartProxy* p = NewPartProxy(c, i);
            id = s.pairPhase.CreateProxy(PartBox(c, i), p);
            p->id = id;
        } else {
            s.pairPhase.TouchProxy(id);
        }
    }
}

void Simulation::FindTriggerPairs() {
    State& s = S();
    s.found.clear();
    // Parts follow their bodies (a box still inside its margin costs one comparison). Bodies the step
    // moved are written to their nodes, and their parts move in the query tree at the next sync too.
    for (Collider* c : s.colliders) {
        if (c->partCount_ == 0) continue;
        b2Body* body = c->Body();
        if (!body->IsEnabled()) continue;
        if (body->GetType() != b2_staticBody && body->IsAwake()) MoveParts(c);
        for (int i = 0; i < c->partCount_; ++i) {
            int id = c->pairProxies_[static_cast<size_t>(i)];
            if (id >= 0) s.pairPhase.MoveProxy(id, PartBox(c, i), b2Vec2_zero);
        }
    }
    PairCollector collector;
    s.pairPhase.UpdatePairs(&collector);
    s.farPairs.clear();
    for (uint64_t key : s.nearPairs) {
        int ia = static_cast<int>(key >> 32), ib = static_cast<int>(key & 0xffffffffu);
        if (!s.pairPhase.TestOverlap(ia, ib)) {
            s.farPairs.push_back(key);
            continue;
        }
        const auto& pa = *static_cast<const PartProxy*>(s.pairPhase.GetUserData(ia));
        const auto& pb = *static_cast<const PartProxy*>(s.pairPhase.GetUserData(ib));
        // Kept near while it could not meet (a layer changed back and forth): not told.
        if (!MayMeet(pa, pb)) continue;
        Collider* a = pa.collider;
        Collider* b = pb.collider;
        b2Body* ba = a->Body();
        b2Body* bb = b->Body();
        if (!ba->IsEnabled() || !bb->IsEnabled()) continue;
        if (!b2TestOverlap(PartShape(a, pa.part), 0, PartShape(b, pb.part), 0, ba->GetTransform(),
                           bb->GetTransform()))
            continue;
        bool aFirst = a->EnableOrder() < b->EnableOrder();
        Collider* first = aFirst ? a : b;
        Collider* second = aFirst ? b : a;
        s.found.push_back({first, second, first->EnableOrder(), second->EnableOrder()});
    }
    for (uint64_t key : s.farPairs) s.nearPairs.erase(key);
    std::sort(s.found.begin(), s.found.end());
    s.found.erase(std::unique(s.found.begin(), s.found.end()), s.found.end());

    // Both lists are sorted: one walk tells what began, went on and ended.
    size_t i = 0, j = 0;
    while (i < s.pairs.size() || j < s.found.size()) {
        if (j == s.found.size() || (i < s.pairs.size() && s.pairs[i] < s.found[j])) {
            Queue(Contact::Exit, s.pairs[i].first, s.pairs[i].second);
            ++i;
        } else if (i == s.pairs.size() || s.found[j] < s.pairs[i]) {
            Queue(Contact::Enter, s.found[j].first, s.found[j].second);
            ++j;
        } else {
            Queue(Contact::Stay, s.found[j].first, s.found[j].second);
            ++i;
            ++j;
        }
    }
    std::swap(s.pairs, s.found);
}

b2World& Simulation::World() {
    State& s = S();
    if (!s.world) {
        // Referenced from here so that linking the physics links its template registrations.
        detail::RegisterPhysicsComponents();
        s.world = std::make_unique<b2World>(ToB2(s.gravity));
        s.world->SetContactFilter(&s.filter);
        // Resting bodies sleep; whatever moves or changes under them wakes them (WakeTouching).
        s.world->SetAllowSleeping(true);
        s.hook = Engine::AddHook(FramePhase::Physics, [] { Physics2D::Simulate(Time::fixedDeltaTime); });
    }
    return *s.world;
}

void Simulation::AddBody(Rigidbody2D* body) {
    S().bodies.push_back(body);
    S().reattach = true;
}

void Simulation::RemoveBody(Rigidbody2D* body) {
    State& s = S();
    for (Collider* c : s.colliders)
        if (c->attached_ == body) {
            c->DestroyParts();
            c->attached_ = nullptr;
        }
    if (body->body_) World().DestroyBody(body->body_);
    body->body_ = nullptr;
    std::erase(s.bodies, body);
    s.reattach = true;
}

void Simulation::AddCollider(Collider* c) {
    State& s = S();
    World();
    c->enableOrder_ = s.nextOrder++;
    c->registered_ = true;
    c->syncedVersion_ = 0;
    s.colliders.push_back(c);
}

void Simulation::RemoveCollider(Collider* c, bool notify) {
    State& s = S();
    if (!c->registered_) return;
    size_t before = s.events.size();
    std::erase_if(s.pairs, [&](const TriggerPair& p) {
        if (p.first != c && p.second != c) return false;
        if (notify) Queue(Contact::Exit, p.first, p.second);
        return true;
    });
    // Queued contacts that name it can no longer be delivered safely from a destructor.
    if (!notify)
        for (auto& e : s.events)
            if (e.a == c || e.b == c) e.a.Reset();
    c->DestroyAll();
    std::erase(s.colliders, c);
    c->registered_ = false;
    if (notify && s.events.size() > before) Dispatch();
}

void Simulation::ReattachColliders() {
    S().reattach = true;
}

bool Simulation::LayersTouch(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return true;
    return (S().matrix[static_cast<size_t>(a)] >> b) & 1u;
}

void Simulation::WakeTouching(b2Body* body) {
    if (!body) return;
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

uint32_t Simulation::MatrixVersion() {
    return S().matrixVersion;
}

void Simulation::SyncAll(bool step) {
    State& s = S();
    World();
    bool reattach = s.reattach;
    s.reattach = false;
    for (Rigidbody2D* b : s.bodies) b->SyncFromNode();
    for (Collider* c : s.colliders) c->Sync(reattach, step);
}

void Simulation::SyncForQuery() {
    State& s = S();
    if (s.queryBatches > 0 && s.batchSynced) return;
    SyncAll();
    s.batchSynced = s.queryBatches > 0;
}

void Simulation::Step(float seconds) {
    State& s = S();
    SyncAll(true);
    s.world->Step(seconds, kVelocityIterations, kPositionIterations);
    for (Rigidbody2D* b : s.bodies) b->WriteToNode();
    FindTriggerPairs();
    Dispatch();
}

}  // namespace physics_detail

using physics_detail::FromB2;
using physics_detail::S;
using physics_detail::Simulation;
using physics_detail::ToB2;

Vec2 Physics2D::Gravity() {
    return S().gravity;
}

void Physics2D::SetGravity(Vec2 gravity) {
    if (!physics_detail::Usable(gravity)) return;
    S().gravity = gravity;
    if (!S().world) return;
    S().world->SetGravity(ToB2(gravity));
    for (b2Body* b = S().world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

bool Physics2D::QueriesHitTriggers() {
    return S().hitTriggers;
}

void Physics2D::SetQueriesHitTriggers(bool hit) {
    S().hitTriggers = hit;
}

void Physics2D::SetLayerName(int layer, std::string name) {
    if (!physics_detail::ValidLayer(layer)) {
        Log::Error("Physics layer {} does not exist (0 to 31)", layer);
        return;
    }
    S().names[static_cast<size_t>(layer)] = std::move(name);
}

const std::string& Physics2D::LayerToName(int layer) {
    static const std::string none;
    return physics_detail::ValidLayer(layer) ? S().names[static_cast<size_t>(layer)] : none;
}

int Physics2D::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    auto& names = S().names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

uint32_t Physics2D::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer < 0)
            Log::Warning("No physics layer is named \"{}\"", n);
        else
            mask |= 1u << layer;
    }
    return mask;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!physics_detail::ValidLayer(a) || !physics_detail::ValidLayer(b)) {
        Log::Error("Physics layers {} and {}: layers run from 0 to 31", a, b);
        return;
    }
    auto& m = S().matrix;
    if (ignore) {
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    } else {
        m[static_cast<size_t>(a)] |= 1u << b;
        m[static_cast<size_t>(b)] |= 1u << a;
    }
    S().matrixVersion++;
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    return !Simulation::LayersTouch(a, b);
}

uint32_t Physics2D::GetLayerCollisionMask(int layer) {
    return physics_detail::ValidLayer(layer) ? S().matrix[static_cast<size_t>(layer)] : kAllLayers;
}

void Physics2D::SetLayerCollisionMask(int layer, uint32_t mask) {
    if (!physics_detail::ValidLayer(layer)) {
        Log::Error("Physics layer {} does not exist (0 to 31)", layer);
        return;
    }
    for (int other = 0; other < kLayerCount; ++other)
        IgnoreLayerCollision(layer, other, !((mask >> other) & 1u));
}

std::vector<Collider*> Physics2D::OverlapPointAll(Vec2 point, uint32_t layerMask) {
    std::vector<Collider*> out;
    OverlapPointAll(point, layerMask, out);
    return out;
}

int Physics2D::OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<Collider*>& out) {
    out.clear();
    if (!physics_detail::Usable(point)) return 0;
    Simulation::SyncForQuery();
    b2Vec2 p = ToB2(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    physics_detail::PointQuery q(p, layerMask, out);
    S().queryTree.Query(&q, box);
    physics_detail::SortHits(out);
    return static_cast<int>(out.size());
}

Collider* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
    static std::vector<Collider*> hits;
    OverlapPointAll(point, layerMask, hits);
    return hits.empty() ? nullptr : hits.front();
}

int Physics2D::OverlapBoxAll(Vec2 center, Vec2 size, float angle, uint32_t layerMask,
                             std::vector<Collider*>& out) {
    out.clear();
    if (!physics_detail::Usable(center) || !physics_detail::Usable(size) || !physics_detail::Usable(angle))
        return 0;
    Simulation::SyncForQuery();
    physics_detail::BoxProbe probe(center, size, angle * kDeg2Rad);
    b2Transform identity;
    identity.SetIdentity();
    b2AABB aabb;
    probe.Shape().ComputeAABB(&aabb, identity, 0);
    physics_detail::ShapeQuery q(probe, layerMask, out);
    S().queryTree.Query(&q, aabb);
    physics_detail::SortHits(out);
    return static_cast<int>(out.size());
}

Collider* Physics2D::OverlapBox(Vec2 center, Vec2 size, float angle, uint32_t layerMask) {
    static std::vector<Collider*> hits;
    OverlapBoxAll(center, size, angle, layerMask, hits);
    return hits.empty() ? nullptr : hits.front();
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    RaycastHit2D hit;
    if (!physics_detail::Usable(origin) || !physics_detail::Usable(direction) || std::isnan(distance))
        return hit;
    float length = direction.Length();
    // Box2D wants a finite segment; a room is far shorter than this.
    float reach = std::min(distance, 1e5f);
    Vec2 end = length < 1e-6f || distance <= 0 ? origin : origin + direction * (reach / length);
    // No direction, or a segment too short to have one: the origin alone.
    if (end.x == origin.x && end.y == origin.y) {
        hit.collider = OverlapPoint(origin, layerMask);
        hit.point = origin;
        return hit;
    }
    Simulation::SyncForQuery();
    physics_detail::ClosestRay q(layerMask);
    b2RayCastInput input;
    input.p1 = ToB2(origin);
    input.p2 = ToB2(end);
    input.maxFraction = 1;
    S().queryTree.RayCast(&q, input);
    hit = q.hit;
    hit.distance = hit.fraction * reach;
    return hit;
}

void Physics2D::SyncTransforms() {
    Simulation::SyncAll();
}

Physics2D::QueryBatch::QueryBatch() {
    if (S().queryBatches++ == 0) S().batchSynced = false;
}

Physics2D::QueryBatch::~QueryBatch() {
    if (S().queryBatches > 0) S().queryBatches--;
}

void Physics2D::Simulate(float seconds) {
    if (seconds <= 0) return;
    Simulation::Step(seconds);
}

int Physics2D::BodyCount() {
    return static_cast<int>(S().bodies.size());
}

int Physics2D::ColliderCount() {
    return static_cast<int>(S().colliders.size());
}

void Physics2D::ResetSettings() {
    S().ResetSettings();
}

}  // namespace engine

// Box2D times every phase of its step for a profile we never read, reading the clock a dozen times a
// step (an eighth of a busy room's frame). The shared library's calls resolve to these first, so the
// profile reads zero and costs nothing.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0;
}
