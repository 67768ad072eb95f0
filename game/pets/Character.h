#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/paths/GridPathFinder.h"
#include "engine/tween/Tween.h"
#include "game/foundation/PetSkinSave.h"
#include "game/foundation/SpeakContent.h"
#include "game/foundation/StaticGameData.h"

namespace engine {
class AudioSource;
class Node;
class ParticleEmitter;
class SkeletonAnimation;
class TrackEntry;
}  // namespace engine
class CharacterControl;
class Furniture;
class SpeakingBox;

// One pet in the room: its skins, its action loop (show a request, idle, or wander along a planned
// path), its request queue and its reactions to food, care services and furniture. Outside events stop
// the loop by killing CharacterTween and restart it with CallActionAI.
class Character : public engine::Component {
public:
    // Shared with the care screens, which may change the pad and save it.
    std::shared_ptr<PetSkinSave> petSkinSave = std::make_shared<PetSkinSave>();
    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<CharacterControl> characterControl;
    engine::PathResult path;
    engine::Ref<engine::Seeker> seeker;
    engine::Tween CharacterTween;
    float radiusCircleRandomPos = 3;
    engine::Vec3 RandomPos;
    engine::Ref<SpeakingBox> speakingBox;
    engine::Ref<engine::AudioSource> curAudioSource;
    engine::Ref<engine::ParticleEmitter> particleHeart;
    engine::RoutineHandle heartStopRoutine;
    std::vector<SpeakContent> listSpeak;
    engine::PathResult pathMoveShort;
    engine::Vec3 positionMoveShort;

    void Awake() override;
    void LateUpdate() override;

    void Init();
    void SetupSkin(const PetSkinSave& skinPet);
    void CallActionAI();
    void MoveToPos(engine::Node* pos, std::function<void()> finish);
    void PlayAnimWithFood(const std::string& nameAnim, bool isAdsFood);
    void CloseSpeaking();
    void SetupCallService(const SpeakContent& content);
    void SetupCallEmoji(const SpeakContent& content);
    engine::TrackEntry* PlayAnimation(int trackIndex, const std::string& animName, bool IsLoop);
    void OpentEyes(bool isSmooth);
    void CloseEyes(bool isSmooth);
    void SadFace();
    void Flip(float posX);
    void CharacterStandStill();
    void GetPositionMoveShort();
    void IdlePlayingService();
    void CompleteService();
    void UnCompleteService();
    void RemoveTaskSpeak();
    void GoToPlayingFurniture(Furniture* fur);
    void BlinkEye();

    // The gameplay tunables, or their declared defaults before the data is loaded.
    static const StaticGameData& Tunables();

    // The pet kind's name, for the state picture.
    std::string kindName;
    bool HasLiveBubble() const;

private:
    void IdleAMoment();
    void MoveToRandomPos();
    bool StillWandering() const;
    void OnPathComplete(const engine::PathResult& p);
    void CallSpeaking(const SpeakContent* content);
    bool CheckListSpeak();
    void PathMoveShort(const engine::PathResult& p);
    void PlayParticleHeart();
    engine::Routine WaitStopParticleHeart(float seconds);
    // A tween that holds the pet in place for `seconds`, then runs `then`.
    engine::Tween Wait(float seconds, std::function<void()> then);
    void RequestPath(engine::Vec3 target, void (Character::*onDone)(const engine::PathResult&));
    void SetTimeScale(float scale);
};
