/*
 * Runs the car game by sliding the road under a car that keeps its x and moves between lanes. Init
 * picks a track and builds its objects; the first accepted swipe starts the road tween, which also
 * feeds the progress bar. LateUpdate compares the car's place on the track with the objects and
 * hands overlaps to CarPet, which answers with ClaimHeart, ReachFinish or BrokenCar. A crash leads
 * to the offer and, if rewarded, to ReviveGame; the finish leads to CompleteGame. Track data is in
 * units of kUnit canvas units.
 */
#include "game/minigames/GameDriveUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/harness/StatePicture.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/home/ParticleEffect.h"
#include "game/minigames/CarPet.h"
#include "game/minigames/LoopingBG.h"
#include "game/minigames/Map.h"
#include "game/minigames/MinigameProcessBar.h"
#include "game/minigames/ObjectOnRoad.h"
#include "game/minigames/TypeAdsMiniGame.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/HackManager.h"
#include "game/services/AdsManager.h"

using namespace engine;
using API::UI::CanvasManager;

PAWCARE_COMPONENT(GameDriveUI, "GameDriveUI") {
    f.template Base<BaseMiniGameUI>();
    f.Ref("Road", &GameDriveUI::Road);
    f.Ref("Decor", &GameDriveUI::Decor);
    f.Ref("BG", &GameDriveUI::BG);
    f.Array("Lane", &GameDriveUI::Lane);
    f.Ref("carPet", &GameDriveUI::carPet);
    f.Ref("minigameProcessBar", &GameDriveUI::minigameProcessBar);
    f.Ref("heartBasket", &GameDriveUI::heartBasket);
    f.Ref("SuggestObject", &GameDriveUI::SuggestObject);
    f.Ref("WinParticle", &GameDriveUI::WinParticle);
    f.Field("velocity", &GameDriveUI::velocity);
}

namespace {

Node* Picture(const std::string& name, Node* parent, const std::string& sprite, Vec2 at, float scale = 1) {
    Node* node = Node::Create(name, parent);
    auto* rect = node->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    auto* image = node->AddComponent<Image>();
    image->sprite = Sprite::Load(sprite);
    // Pictures must not catch touches, or they could take swipes meant for the panel.
    image->raycastTarget = false;
    if (image->sprite)
        image->SetNativeSize();
    else
        Log::Error("Drive game: no picture at '{}'", sprite);
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->anchoredPosition = at;
    node->SetLocalScale({scale, scale, 1});
    return node;
}

// A lane's height on the stage, as its template places it (before the first layout too).
float LaneY(const std::vector<Ref<Node>>& lanes, int lane) {
    if (lane < 0 || lane >= static_cast<int>(lanes.size()) || !lanes[static_cast<size_t>(lane)]) return 0;
    Node* n = lanes[static_cast<size_t>(lane)].Get();
    if (auto* rect = n->GetComponent<RectTransform>()) return rect->anchoredPosition.y;
    return n->LocalPosition().y;
}

const char* TypeName(TypeObject t) {
    switch (t) {
        case TypeObject::Obstacle:
            return "Obstacle";
        case TypeObject::Heart:
            return "Heart";
        case TypeObject::Finish:
            return "Finish";
    }
    return "";
}

}  // namespace

void GameDriveUI::Awake() {
    // The road as a child sees it: the lane, the car's state, and what comes next in which lane.
    StatePicture::AddSection(
        "drive",
        [this] {
            nlohmann::json ahead = nlohmann::json::array();
            float at = TrackX();
            // Lists up to six active objects, leaving out those more than 2 track units behind the
            // car; a negative distance means behind.
            for (size_t i = nextObject_; i < objects_.size() && ahead.size() < 6; ++i) {
                ObjectOnRoad* o = objects_[i].Get();
                if (!o || !o->GetNode()->ActiveSelf()) continue;
                float d = (o->GetNode()->LocalPosition().x - at) / kUnit;
                if (d < -2) continue;
                ahead.push_back({{"type", TypeName(o->typeObject)}, {"lane", o->lane}, {"distance", d}});
            }
            return nlohmann::json{{"lane", curLane},
                                  {"started", isStartedGame},
                                  {"crashed", carPet && carPet->isCrashed},
                                  {"finished", finished_},
                                  {"control", isEnableControl},
                                  {"hearts", countHeart},
                                  {"progress", valSlide},
                                  {"map", curMap ? curMap->nameMap : ""},
                                  {"laneChanges", countCarChangeLane},
                                  {"ahead", ahead}};
        },
        this);
}

const std::string& GameDriveUI::ScreenName() const {
    return StaticClass::GameDriveUI;
}

void GameDriveUI::Init(const API::UI::InitParams& initParams) {
    BaseMiniGameUI::Init(initParams);
    LoadMapAndDecor();
    if (carPet) {
        carPet->InitSetup(this);
        if (curLane < static_cast<int>(Lane.size()) && Lane[static_cast<size_t>(curLane)]) {
            Vec3 p = carPet->GetNode()->LocalPosition();
            carPet->GetNode()->SetLocalPosition(
                {p.x, Lane[static_cast<size_t>(curLane)]->LocalPosition().y, p.z});
        }
    }
    if (minigameProcessBar) minigameProcessBar->SetupValAndText(0, 0, false);
    CheckHack();
    countCarChangeLane = 0;
}

void GameDriveUI::LoadMapAndDecor() {
    StaticDataManager* data = StaticDataManager::Ins();
    if (!data || data->driveData.listMap.empty()) {
        Log::Error("Drive game: DriveData holds no track; the road stays empty");
        return;
    }
    const auto& maps = data->driveData.listMap;
    const auto& decors = data->driveData.listDecor;
    // Both picks pass the list size as the upper bound and rely on Range leaving it out. Decor may
    // be empty, and the track is then built without it.
    const DriveTrack& track = maps[static_cast<size_t>(Random::Range(0, static_cast<int>(maps.size())))];
    const DriveDecor* decor =
        decors.empty() ? nullptr
                       : &decors[static_cast<size_t>(Random::Range(0, static_cast<int>(decors.size())))];
    BuildTrack(track, decor);
}

void GameDriveUI::BuildTrack(const DriveTrack& track, const DriveDecor* decor) {
    if (!Road) return;
    Node* mapNode = Node::Create("Map", Road.Get());
    mapNode->AddComponent<RectTransform>();
    Map* map = mapNode->AddComponent<Map>();
    map->nameMap = track.nameMap;
    startX_ = track.startX * kUnit;
    finishX_ = track.finishX * kUnit;
    Node* start = Node::Create("startPos", mapNode);
    start->AddComponent<RectTransform>()->anchoredPosition = {startX_, 0};
    Node* finish = Node::Create("finishPos", mapNode);
    finish->AddComponent<RectTransform>()->anchoredPosition = {finishX_, 0};
    map->startPos = start;
    map->finishPos = finish;
    curMap = map;

    // The scan in CheckContacts needs the objects ordered by x. Pointers are sorted so that the
    // shared track data keeps its own order, and objects with equal x stay in the data's order.
    std::vector<const DriveTrack::RoadObject*> sorted;
    for (auto& o : track.objects) sorted.push_back(&o);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->x < b->x; });
    objects_.clear();
    nextObject_ = 0;
    int i = 0;
    for (const auto* o : sorted) {
        // Lanes run from 0 to 2, so a lane of 5 in the data becomes 2 and -1 becomes 0.
        int lane = std::clamp(o->lane, 0, 2);
        float y = LaneY(Lane, lane);
        Node* node = Picture(std::string(TypeName(o->typeObject)) + std::to_string(i++), mapNode, o->sprite,
                             {o->x * kUnit, y});
        auto* object = node->AddComponent<ObjectOnRoad>();
        object->typeObject = o->typeObject;
        object->lane = lane;
        objects_.emplace_back(object);
    }
    if (decor && Decor) {
        int k = 0;
        for (auto& piece : decor->pieces)
            Picture("Decor" + std::to_string(k++), Decor.Get(), piece.sprite,
                    {piece.x * kUnit, piece.y * kUnit}, piece.scale);
    }
}

float GameDriveUI::CarX() const {
    return carPet ? carPet->GetNode()->LocalPosition().x : 0.f;
}

// The car stands still and the road slides left, so the car's place on the track is the
// difference: a car at -600 with the road at -1400 is at 800.
float GameDriveUI::TrackX() const {
    return Road ? CarX() - Road->LocalPosition().x : 0.f;
}

void GameDriveUI::CarUpLane() {
    ChangeLane(+1);
}

void GameDriveUI::CarDownLane() {
    ChangeLane(-1);
}

// Takes one step up (+1) or down (-1). A step is refused during a lane change, with control off,
// or beyond the outer lanes; a refused step does not start the game.
void GameDriveUI::ChangeLane(int step) {
    int next = curLane + step;
    if (isChanging || !isEnableControl || next < 0 || next > 2 || next >= static_cast<int>(Lane.size()))
        return;
    if (!isStartedGame) {
        isStartedGame = true;
        StartGame();
    }
    curLane = next;
    // The old tween is killed before isChanging is set, because its OnKill clears the flag.
    // Completion and kill both clear it, so an interrupted move cannot lock the controls.
    tweenCar.Kill();
    if (carPet && Lane[static_cast<size_t>(curLane)]) {
        isChanging = true;
        tweenCar = DOLocalMoveY(carPet->GetNode(), LaneY(Lane, curLane), carPet->timeChangeLane)
                       .SetLink(this)
                       .OnComplete([this] { isChanging = false; })
                       .OnKill([this] { isChanging = false; });
        if (step > 0)
            carPet->CarUp();
        else
            carPet->CarDown();
    }
    countCarChangeLane += 1;
    // The interstitial is requested from the third lane change on, and again at each later one.
    if (countCarChangeLane > 2)
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
}

void GameDriveUI::StartGame() {
    float v =
        HackManager::isChangeVelocity && HackManager::velocityCar > 0 ? HackManager::velocityCar : velocity;
    // The floor of 0.1 keeps the divisor below away from zero. For example, a finish at 100 units
    // and a velocity of 8 give a run of 112 units in 14 seconds.
    v = std::max(v, 0.1f) * kUnit;
    // The road runs at one speed, so the finish reaches the car after the track's length divided by
    // it; it runs on a little past the finish so that a car that slips by still ends the game.
    float run = finishX_ + 12 * kUnit;
    float seconds = run / v;
    if (Road) {
        float from = Road->LocalPosition().x;
        tweenRoad = DOLocalMoveX(Road.Get(), from - run, seconds)
                        .SetEase(Ease::Linear)
                        .SetLink(this)
                        .OnUpdate([this] { ControlProcessBar(); });
    }
    if (Decor) {
        float from = Decor->LocalPosition().x;
        // Same distance and time as the road, so the decor keeps pace with it.
        tweenDecor = DOLocalMoveX(Decor.Get(), from - run, seconds).SetEase(Ease::Linear);
    }
    if (BG) BG->isStart = true;
    if (SuggestObject) SuggestObject->SetActive(false);
    // Paused before the first swipe: the road waits for the continue.
    if (paused_) StopGame();
}

void GameDriveUI::ControlProcessBar() {
    float at = TrackX();
    // Before the start line the bar stays put; the second test keeps the divisor below positive.
    // With the start at 10 units and the finish at 110, a car at 60 shows 0.5.
    if (at < startX_ || finishX_ <= startX_) return;
    // Progress along the road only: the lane the car is in does not count.
    float v = std::clamp((at - startX_) / (finishX_ - startX_), 0.f, 1.f);
    // Steps under 0.004 are dropped to spare the bar needless updates, but 1 always passes so that
    // it fills completely.
    if (std::fabs(v - valSlide) < 0.004f && v < 1) return;
    valSlide = v;
    if (minigameProcessBar) minigameProcessBar->ChangeValue(valSlide);
}

void GameDriveUI::LateUpdate() {
    CheckContacts();
}

void GameDriveUI::CheckContacts() {
    if (!carPet || !isStartedGame || finished_) return;
    float at = TrackX();
    float carHalf = carPet->halfWidth;
    float carY = carPet->GetNode()->LocalPosition().y;
    for (size_t i = nextObject_; i < objects_.size(); ++i) {
        ObjectOnRoad* o = objects_[i].Get();
        if (!o) continue;
        float x = o->GetNode()->LocalPosition().x;
        // Wholly behind the car: with a half width of 120 at 1000 its rear is at 880, so an object
        // ending at 870 is passed. nextObject_ moves on only from the front of the list, so an
        // object that still overlaps is not lost.
        if (x + o->halfWidth < at - carHalf) {
            if (i == nextObject_) ++nextObject_;
            continue;
        }
        if (x - o->halfWidth > at + carHalf) break;
        if (!o->GetNode()->ActiveSelf()) continue;
        // The car's present height is compared, not curLane, so during a lane change it can touch
        // things in the lane it is leaving.
        if (std::fabs(o->GetNode()->LocalPosition().y - carY) < 100) carPet->OnContact(o);
        if (finished_ || carPet->isCrashed) return;
    }
    // Past the line without touching a marker still ends the game.
    if (at - carHalf > finishX_ + 50) ReachFinish();
}

void GameDriveUI::ReachFinish() {
    // The finish marker and the line test in CheckContacts both lead here, and the flag lets the
    // ending run once. The road keeps rolling until the goal animation completes and CompleteGame
    // stops it.
    if (finished_) return;
    finished_ = true;
    isEnableControl = false;
    if (WinParticle) WinParticle->PlayEffect();
    TrackEntry* e = carPet ? carPet->PlayAnimation(1, StaticClass::drive_goal, false) : nullptr;
    if (e)
        e->Complete.Add(this, [this](TrackEntry&) { CompleteGame(); });
    else
        CompleteGame();
}

void GameDriveUI::ClaimHeart() {
    countHeart += 1;
    if (minigameProcessBar) minigameProcessBar->ChangeTextHeart(countHeart);
    if (Node* basket = heartBasket ? heartBasket.Get()
                                   : (minigameProcessBar ? minigameProcessBar->heartBasket.Get() : nullptr)) {
        // The sizes are absolute, so hearts claimed in quick succession cannot make the basket
        // grow beyond 1.2.
        DOTween::Kill(basket);
        DOTween::Sequence(this).Append(DOScale(basket, 1.2f, 0.1f)).Append(DOScale(basket, 1.f, 0.1f));
    }
}

void GameDriveUI::CompleteGame() {
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(42);
    StopGame();
    if (CanvasManager* canvas = CanvasManager::Ins())
        canvas->OpenUI(StaticClass::CompletePopup, {countHeart}, 99, true);
}

void GameDriveUI::StopGame() {
    // The flag matters before the first swipe, when no road tween exists yet: StartGame reads it
    // and stops the road at once. tweenCar is left alone, so a lane change under way still
    // finishes.
    paused_ = true;
    tweenRoad.Pause();
    tweenDecor.Pause();
    if (BG) BG->isStart = false;
}

void GameDriveUI::ResumeGame() {
    paused_ = false;
    // Before the first swipe, clearing the flag is enough; that swipe sets the road moving.
    if (!isStartedGame) return;
    tweenRoad.Play();
    tweenDecor.Play();
    if (BG) BG->isStart = true;
}

void GameDriveUI::BrokenCar() {
    StopGame();
    std::string track = curMap ? curMap->nameMap : std::string{};
    OpenOffer(
        TypeAdsMiniGame::BrokenCar, valSlide, countHeart, [this] { ReviveGame(); }, "drive_click_fixcar",
        &track);
}

void GameDriveUI::ReviveGame() {
    // Undoes what the crash set: the stopped road, the blocked control and, through ReviveCar, the
    // crash flag and the obstacle in the way.
    ResumeGame();
    isEnableControl = true;
    if (carPet) carPet->ReviveCar();
}

bool GameDriveUI::CanPause() const {
    // After a crash the offer decides how the game goes on; a resume from the pause popup would
    // set the road moving under a broken car.
    return !finished_ && !(carPet && carPet->isCrashed);
}
