#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/minigames/BaseMiniGameUI.h"

namespace engine {
class Node;
}  // namespace engine
class CarPet;
class LoopingBG;
class Map;
class MinigameProcessBar;
class ObjectOnRoad;
class ParticleEffect;
struct DriveTrack;
struct DriveDecor;

// The three-lane drive game: the pet's car waits in the middle lane, the first swipe starts the road
// sliding left with its hearts, obstacles and finish line; an obstacle breaks the car and the offer
// popup can repair it; the finish pays the hearts collected.
class GameDriveUI : public BaseMiniGameUI {
public:
    static constexpr float kUnit = 100;  // canvas units per world unit of the drive data

    engine::Ref<engine::Node> Road, Decor;
    engine::Ref<LoopingBG> BG;
    std::vector<engine::Ref<engine::Node>> Lane;  // 0 bottom .. 2 top
    int curLane = 1;
    engine::Ref<CarPet> carPet;
    engine::Tween tweenCar, tweenRoad, tweenDecor;
    bool isChanging = false;
    engine::Ref<Map> curMap;
    engine::Ref<MinigameProcessBar> minigameProcessBar;
    engine::Ref<engine::Node> heartBasket;
    int countHeart = 0;
    float valSlide = 0;
    bool isStartedGame = false;
    bool isEnableControl = true;
    engine::Ref<engine::Node> SuggestObject;
    engine::Ref<ParticleEffect> WinParticle;
    int countCarChangeLane = 0;
    float velocity = 2;  // world units a second

    void Init(const API::UI::InitParams& initParams) override;
    void CarUpLane();
    void CarDownLane();
    void StartGame();
    void ControlProcessBar();
    void ClaimHeart();
    void CompleteGame();
    void StopGame() override;
    void ResumeGame() override;
    void BrokenCar();
    void ReviveGame();
    void LoadMapAndDecor();

    // The finish line reached (by a marker or by driving past it): handled once.
    void ReachFinish();
    bool IsFinished() const { return finished_; }
    // Meets the things on the road that the car now touches (run every frame; the benchmark calls it).
    void CheckContacts();
    // Builds the track and decor of the data's entries (the benchmark picks them).
    void BuildTrack(const DriveTrack& track, const DriveDecor* decor);

    const std::string& ScreenName() const override;
    const char* PlayedKey() const override { return "minigamedriveplay"; }

    void Awake() override;
    void LateUpdate() override;

protected:
    bool CanPause() const override;

private:
    void ChangeLane(int step);
    float CarX() const;
    float TrackX() const;  // how far along the track the car's front is, canvas units
    std::vector<engine::Ref<ObjectOnRoad>> objects_;  // along the road, nearest first
    size_t nextObject_ = 0;
    float finishX_ = 0, startX_ = 0;
    bool finished_ = false;
    bool paused_ = false;
};
