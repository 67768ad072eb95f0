/*
 * Runs a pet's behaviour as a chain of tweens: CallActionAI shows a waiting request or picks an
 * idle or a walk, and the tween that holds or moves the pet calls CallActionAI again when it
 * completes. These actions share CharacterTween, so a new one kills the old one along with its
 * pending callback. Walks ask for a path first, and the answer is dropped if the pet's state is no
 * longer Free when it comes. Body animations play on track 0 and the eyes on track 1.
 */
#include "game/pets/Character.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/home/CharacterManager.h"
#include "game/home/Furniture.h"
#include "game/home/SpeakingBox.h"
#include "game/pets/CharacterControl.h"
#include "game/screens/AudioManager.h"
#include "game/screens/GameManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_COMPONENT(Character, "Character") {
    f.Ref("anim", &Character::anim);
    f.Ref("characterControl", &Character::characterControl);
    f.Ref("seeker", &Character::seeker);
    f.Field("radiusCircleRandomPos", &Character::radiusCircleRandomPos);
    f.Ref("curAudioSource", &Character::curAudioSource);
    f.Ref("particleHeart", &Character::particleHeart);
}

namespace {

void PlayVoice(AudioSource* source, int clip) {
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFXWithAudioSource(source, clip);
}

}  // namespace

// The fallback is a function static, so the returned reference stays valid after the call even
// when there is no data manager.
const StaticGameData& Character::Tunables() {
    static const StaticGameData defaults;
    StaticDataManager* data = StaticDataManager::Ins();
    return data ? data->staticGameData : defaults;
}

// References already set by the template are kept; only the empty ones are looked up.
void Character::Awake() {
    if (!characterControl) characterControl = GetNode()->GetComponent<CharacterControl>();
    if (!anim) anim = GetNode()->GetComponentInChildren<SkeletonAnimation>(true);
    if (!seeker) seeker = GetNode()->GetComponent<Seeker>();
}

void Character::LateUpdate() {
    if (!anim) return;
    // Nearer the bottom of the floor is nearer the child: drawn in front, yet behind every bubble
    // (order 40) and in front of the furniture (order 5). A held pet is in front of the other pets.
    bool held = characterControl && characterControl->state == CharacterState::Selected;
    // One unit further down adds ten to the order: y = -2.85 gives 10.5, cut to 10, so the order
    // is 20. The clamp keeps free pets between 10 and 38, below the held pet's 39.
    float depth = (-1.8f - GetNode()->Position().y) * 10.f;
    anim->orderInLayer = held ? 39 : 10 + std::clamp(static_cast<int>(depth), 0, 28);
}

void Character::Init() {
    CallActionAI();
    GetNode()->SetLocalScale(Vec3::One());
}

// Writes into the shared record instead of replacing the pointer, so other holders of petSkinSave
// see the new skin. The record is updated even when there is no skeleton to dress.
void Character::SetupSkin(const PetSkinSave& skinPet) {
    *petSkinSave = skinPet;
    if (!anim) return;
    anim->SetCombinedSkin("character-base", {"pad/" + skinPet.skinPad, "skin/" + skinPet.skinName});
    anim->SetSlotsToSetupPose();
}

void Character::SetTimeScale(float scale) {
    if (!anim) return;
    // The scale belongs to the whole animation state, so it quickens the eye track together with
    // the body.
    if (AnimationState* st = anim->GetAnimationState()) st->timeScale = scale;
}

TrackEntry* Character::PlayAnimation(int trackIndex, const std::string& animName, bool IsLoop) {
    if (!anim) return nullptr;
    return anim->SetAnimation(trackIndex, animName, IsLoop);
}

// The box must also point back at this pet: a kept reference to a box that is hidden or now speaks
// for another pet does not count.
bool Character::HasLiveBubble() const {
    return speakingBox && speakingBox->GetNode()->ActiveSelf() && speakingBox->character == this;
}

// A queued request stops the loop here: no new tween is started, so nothing comes round again
// until an outside event calls this. With an empty queue the draw is 0 to 99, so an actionIdleRate
// of 30 gives an idle 30 times in 100 and a walk otherwise.
void Character::CallActionAI() {
    SetTimeScale(1);
    OpentEyes(true);
    if (CheckListSpeak()) return;
    if (Random::Range(0, 100) < Tunables().actionIdleRate)
        IdleAMoment();
    else
        MoveToRandomPos();
}

Tween Character::Wait(float seconds, std::function<void()> then) {
    CharacterTween.Kill();
    Node* node = GetNode();
    // Moving the pet to where it already stands makes the tween a timer. Since it sits in
    // CharacterTween, whatever kills that tween also cancels the step waiting behind it.
    CharacterTween = DOMove(node, node->Position(), seconds).SetEase(Ease::Linear).SetLink(this);
    if (then) CharacterTween.OnComplete(std::move(then));
    return CharacterTween;
}

void Character::IdleAMoment() {
    Wait(Random::Range(2.f, 3.f), [this] { CallActionAI(); });
    static const char* const kIdles[] = {"idle_waving", "idle_basic_jump", "idle_laughing"};
    // Runs parallel to kIdles: one draw picks both the animation and its voice, so the two tables
    // and the bound of the draw must change together.
    static const int kVoices[] = {23, 24, 22};
    int draw = Random::Range(0, 3);
    PlayAnimation(0, kIdles[draw], true);
    PlayVoice(curAudioSource.Get(), kVoices[draw]);
}

void Character::RequestPath(Vec3 target, void (Character::*onDone)(const PathResult&)) {
    // The answer may come after the pet is gone; the Ref then reads null and the callback does
    // nothing, where a plain this would dangle.
    Ref<Character> self(this);
    auto callback = [self, onDone](const PathResult& p) {
        if (Character* c = self.Get()) (c->*onDone)(p);
    };
    Vec2 from = GetNode()->Position().xy();
    GridPathFinder* grid = seeker && seeker->pathFinder ? seeker->pathFinder.Get() : GridPathFinder::Main();
    if (grid) {
        // Points beyond the grid are pulled onto its edge: a target drawn past a wall, and the start of
        // a pet set down just below the floor band, so that it still walks instead of standing for good.
        const float inset = grid->cellSize * 0.5f;
        // The inset aims at the middle of the edge cells: with cells of 0.5 on a grid from x = 0
        // to 10, a target at 12 becomes 9.75. The grid must be at least one cell wide and high, or
        // the clamp's bounds would cross.
        auto onGrid = [&](Vec2 p) {
            return Vec2{std::clamp(p.x, grid->origin.x + inset, grid->origin.x + grid->size.x - inset),
                        std::clamp(p.y, grid->origin.y + inset, grid->origin.y + grid->size.y - inset)};
        };
        from = onGrid(from);
        Vec2 to = onGrid(target.xy());
        target.x = to.x;
        target.y = to.y;
    }
    if (seeker) {
        seeker->StartPath(from, target.xy(), callback);
    } else if (GridPathFinder* finder = GridPathFinder::Main()) {
        finder->RequestPath(from, target.xy(), callback, this);
    } else {
        // With no finder at all the handler still gets an answer, before this method returns; its
        // empty waypoint list makes both handlers treat it as a failure.
        PathResult none;
        none.error = "no path finder in the room";
        callback(none);
    }
}

void Character::MoveToRandomPos() {
    Vec3 pos = GetNode()->Position();
    float r = radiusCircleRandomPos;
    // The target is drawn from a square reaching radiusCircleRandomPos to each side, so a corner
    // can lie further away than the radius. RequestPath may still pull it onto the grid.
    RandomPos = {Random::Range(pos.x - r, pos.x + r), Random::Range(pos.y - r, pos.y + r), pos.z};
    Flip(RandomPos.x);
    RequestPath(RandomPos, &Character::OnPathComplete);
    // Doubling the time scale quickens only the animation. The walking speed comes from
    // velocityPet and does not change.
    if (Tunables().rateX2TimeScaleAnim >= static_cast<float>(Random::Range(0, 100))) SetTimeScale(2);
    PlayAnimation(0, StaticClass::walk, true);
    if (Random::Range(0, 100) < 70) BlinkEye();
}

bool Character::StillWandering() const {
    // A path comes back a frame or more after it was asked for; a pet that has been picked up, fed or
    // served since then keeps doing that, and whatever it does ends by sending it on its way again.
    return !characterControl || characterControl->state == CharacterState::Free;
}

void Character::OnPathComplete(const PathResult& p) {
    if (!StillWandering()) return;
    // A failed plan leaves the pet walking on the spot until something outside restarts it.
    if (!p.ok || p.waypoints.empty()) return;
    path = p;
    CharacterTween.Kill();
    Node* node = GetNode();
    Vec3 pos = node->Position();
    std::vector<Vec3> points;
    points.reserve(p.waypoints.size());
    for (Vec2 w : p.waypoints) points.push_back({w.x, w.y, pos.z});
    // The time is measured on the straight line to the last waypoint, not along the bends: 4 units
    // at a velocity of 2 take 2 seconds, whatever detour the path makes.
    float duration = Vec3::Distance(pos, points.back()) / Tunables().velocityPet;
    CharacterTween = DOPath(node, std::move(points), duration, PathType::CatmullRom, 10)
                         .SetEase(Ease::Linear)
                         .SetLink(this)
                         .OnComplete([this] { CallActionAI(); });
}

// Walks in a straight line without planning a path. The finish callback runs only when the walk
// completes: a null node, or a kill on the way, means it is not called.
void Character::MoveToPos(Node* pos, std::function<void()> finish) {
    if (!pos) return;
    if (Tunables().rateX2TimeScaleAnim >= static_cast<float>(Random::Range(0, 100))) SetTimeScale(2);
    PlayAnimation(0, StaticClass::walk, true);
    Vec3 target = pos->Position();
    Flip(target.x);
    CharacterTween.Kill();
    Node* node = GetNode();
    target.z = node->Position().z;
    float duration = Vec3::Distance(node->Position(), target) / Tunables().velocityPet;
    CharacterTween = DOMove(node, target, duration).SetEase(Ease::Linear).SetLink(this).OnComplete([finish] {
        if (finish) finish();
    });
}

// Mirrors animObject and leaves the pet's own node unscaled. A target at the same x counts as
// left. It compares with the current position, so it has to be called before the pet moves.
void Character::Flip(float posX) {
    if (!characterControl || !characterControl->animObject) return;
    float sign = posX > GetNode()->Position().x ? 1.f : -1.f;
    characterControl->animObject->SetLocalScale({sign, 1, 1});
}

// The smooth form plays the transition once and lets its Complete handler start the looping pose;
// the other form sets the loop directly. Being on track 1, neither disturbs the body's animation.
void Character::OpentEyes(bool isSmooth) {
    if (!isSmooth) {
        PlayAnimation(1, StaticClass::eyeopening, true);
        return;
    }
    if (TrackEntry* e = PlayAnimation(1, StaticClass::openteyes, false)) {
        e->Complete.Add(this, [this](TrackEntry&) { PlayAnimation(1, StaticClass::eyeopening, true); });
    }
}

void Character::CloseEyes(bool isSmooth) {
    if (!isSmooth) {
        PlayAnimation(1, StaticClass::eyeclosing, true);
        return;
    }
    if (TrackEntry* e = PlayAnimation(1, StaticClass::closeeyes, false)) {
        e->Complete.Add(this, [this](TrackEntry&) { PlayAnimation(1, StaticClass::eyeclosing, true); });
    }
}

// Finishes on the open-eyes loop whatever the eyes were doing before, so a blink also opens closed
// eyes.
void Character::BlinkEye() {
    if (TrackEntry* e = PlayAnimation(1, StaticClass::blinkeyes, false)) {
        e->Complete.Add(this, [this](TrackEntry&) { PlayAnimation(1, StaticClass::eyeopening, true); });
    }
}

void Character::SadFace() {
    PlayAnimation(0, StaticClass::sad_face, true);
}

void Character::CharacterStandStill() {
    CharacterTween.Kill();
    Node* node = GetNode();
    // An endless move to the same spot keeps CharacterTween occupied and has no completion step,
    // so the pet stands until something else kills or replaces the tween.
    CharacterTween = DOMove(node, node->Position(), 1).SetEase(Ease::Linear).SetLoops(-1);
    PlayAnimation(0, StaticClass::idle1, true);
}

void Character::GetPositionMoveShort() {
    Vec3 pos = GetNode()->Position();
    float r = radiusCircleRandomPos;
    float camX = 0;
    if (GameManager* gm = GameManager::Ins(); gm && gm->Cam) camX = gm->Cam->GetNode()->Position().x;
    // Draws x on the side facing the camera: with the camera at 0, the pet at 5 and a radius of 3,
    // x falls between 2 and 5. Without a camera, 0 is taken as the centre. Only x is steered; y
    // may go either way.
    float x = camX >= pos.x ? Random::Range(pos.x, pos.x + r) : Random::Range(pos.x - r, pos.x);
    Vec3 target{x, Random::Range(pos.y - r, pos.y + r), pos.z};
    RequestPath(target, &Character::PathMoveShort);
}

void Character::PathMoveShort(const PathResult& p) {
    if (!StillWandering()) return;
    if (!p.ok || p.waypoints.empty()) {
        Log::Info("p err");
        return;
    }
    pathMoveShort = p;
    Log::Info("listPathMoveShort.Count = {}", p.waypoints.size());
    Node* node = GetNode();
    Vec3 pos = node->Position();
    // Only the path's last waypoint is used: the pet goes straight to it instead of following the
    // bends.
    positionMoveShort = {p.waypoints.back().x, p.waypoints.back().y, pos.z};
    Flip(positionMoveShort.x);
    CharacterTween.Kill();
    float duration = Vec3::Distance(pos, positionMoveShort) / Tunables().velocityPet;
    CharacterTween =
        DOMove(node, positionMoveShort, duration).SetEase(Ease::Linear).SetLink(this).OnComplete([this] {
            // Standing still sets its own animation on track 0, so the sad face has to come second
            // to replace it.
            CharacterStandStill();
            SadFace();
        });
    PlayAnimation(0, StaticClass::walk, true);
}

// Accepts a request only while none is waiting; a second one is dropped. Nothing is shown yet: the
// bubble comes with the next CallActionAI.
void Character::SetupCallService(const SpeakContent& content) {
    if (listSpeak.empty()) listSpeak.push_back(content);
}

// Returns true for a waiting request even if a live bubble kept a new one from being made. The
// request stays queued while its bubble is up, and RemoveTaskSpeak takes it off.
bool Character::CheckListSpeak() {
    if (listSpeak.empty()) return false;
    SpeakContent first = listSpeak.front();
    CallSpeaking(&first);
    return true;
}

void Character::CallSpeaking(const SpeakContent* content) {
    if (HasLiveBubble()) return;
    if (CharacterManager* pets = CharacterManager::Ins())
        speakingBox = pets->CreateSpeakingBox(this, content);
}

void Character::SetupCallEmoji(const SpeakContent& content) {
    CallSpeaking(&content);
}

void Character::CloseSpeaking() {
    if (!HasLiveBubble()) return;
    SpeakingBox* box = speakingBox.Get();
    // The reference is cleared before the box is told to go, so anything its teardown calls back
    // here already finds no live bubble.
    speakingBox.Reset();
    box->ForceDestroySpeaking(false, {});
}

void Character::RemoveTaskSpeak() {
    if (listSpeak.empty()) return;
    SpeakContent last = listSpeak.back();
    if (CharacterManager* pets = CharacterManager::Ins()) {
        auto& current = pets->listSpeakContentCurrent;
        for (auto it = current.begin(); it != current.end(); ++it)
            if (*it == last) {
                // Entries are matched by value and only the first match goes, because another pet
                // may have an equal request whose entry must stay.
                current.erase(it);
                break;
            }
    }
    listSpeak.pop_back();
    if (CharacterManager* pets = CharacterManager::Ins()) pets->ReplayCounter();
}

void Character::IdlePlayingService() {
    // The bubble must be served before the state changes: ChangeState closes it, and HasLiveBubble
    // would then be false.
    if (HasLiveBubble()) speakingBox->PlayService();
    if (CharacterManager* pets = CharacterManager::Ins()) pets->characterPlayingService = this;
    if (characterControl) characterControl->ChangeState(CharacterState::Playing);
    // Has to follow ChangeState, which kills CharacterTween and would end the standing tween as
    // well.
    CharacterStandStill();
}

void Character::CompleteService() {
    if (!listSpeak.empty()) RemoveTaskSpeak();
    if (StaticDataManager* data = StaticDataManager::Ins()) {
        const auto& emoji = data->speakData.listEmoji;
        if (!emoji.empty()) {
            // The upper bound of an integer draw is exclusive, so the list's size is a valid
            // bound; the empty list was ruled out above.
            SpeakContent pick = emoji[Random::Range(0, static_cast<int>(emoji.size()))];
            CallSpeaking(&pick);
        }
    }
    if (characterControl) characterControl->state = CharacterState::Free;
    // The pet is already Free during this pause, so it can be picked up; that kills the tween, and
    // the loop is not restarted under the finger.
    Wait(2.1f, [this] { CallActionAI(); });
    PlayAnimation(0, StaticClass::idle1, false);
}

// Leaves the request in the queue, unlike CompleteService, so the CallActionAI after the pause
// brings its bubble up again.
void Character::UnCompleteService() {
    if (characterControl) characterControl->state = CharacterState::Free;
    Wait(2.1f, [this] { CallActionAI(); });
    PlayAnimation(0, StaticClass::idle, false);
}

void Character::PlayAnimWithFood(const std::string& nameAnim, bool isAdsFood) {
    Log::Info("Yum ...m...");
    if (characterControl) characterControl->ChangeState(CharacterState::Playing);
    // A meal settles only a request for snacks. Any other request stays queued and is shown again
    // when the pet has finished eating.
    if (!listSpeak.empty() && listSpeak.front().serviceType == ServiceType::snacks) RemoveTaskSpeak();
    SetTimeScale(1);
    PlayVoice(curAudioSource.Get(), 7);
    PlayAnimation(0, nameAnim, false);
    // Stays 0 when the skeleton or the animation is missing, so the pet is freed without a wait
    // instead of being stuck in Playing.
    float duration = 0;
    if (anim)
        if (const Animation* a = anim->FindAnimation(nameAnim)) duration = a->Duration();
    Wait(duration, [this, isAdsFood] {
        if (characterControl) characterControl->state = CharacterState::Free;
        CallActionAI();
        CharacterManager* pets = CharacterManager::Ins();
        if (!pets) return;
        // Advert food always drops one item of each kind; other food drops at most one, with
        // trashRate as its chance in 100.
        if (isAdsFood) {
            pets->CreateTrash(GetNode(), true);
            pets->CreateTrash(GetNode(), false);
        } else if (Random::Range(0, 100) < Tunables().trashRate) {
            pets->CreateTrash(GetNode(), true);
        }
    });
    if (isAdsFood) CharacterTween.OnStart([this] { PlayParticleHeart(); });
    if (DynamicDataManager* save = DynamicDataManager::Ins();
        save && save->LoadDataPrefs("firsteatpopcorn") == 0) {
        // Saved before the event goes out, so a handler that leads to another meal finds the key
        // set and the tutorial is not announced twice.
        save->SaveDataPrefs("firsteatpopcorn", 1);
        if (UIManager* hub = UIManager::Ins()) hub->AcTutorialMinigame.Invoke();
    }
}

void Character::PlayParticleHeart() {
    if (particleHeart) particleHeart->Play();
    // Without this, the timer of an earlier meal would cut the new burst of hearts short.
    heartStopRoutine.Stop();
    heartStopRoutine = StartRoutine(WaitStopParticleHeart(Tunables().timeEffectHeart));
}

Routine Character::WaitStopParticleHeart(float seconds) {
    co_await WaitSeconds{seconds};
    if (particleHeart) particleHeart->Stop();
}

void Character::GoToPlayingFurniture(Furniture* fur) {
    if (!fur) return;
    SetTimeScale(2);
    if (HandleAnalytics* analytics = HandleAnalytics::Instance())
        analytics->LogEventWithString("call_pet_play_" + fur->GetNode()->Name());
    if (fur->PosInOut.empty()) return;
    Node* point = fur->PosInOut[Random::Range(0, static_cast<int>(fur->PosInOut.size()))].Get();
    // A Ref rather than the raw pointer, because the furniture may be removed during the walk; the
    // arrival tests both that and whether another pet has taken it meanwhile.
    Ref<Furniture> target(fur);
    // MoveToPos's walk belongs to this pet: the arrival runs only while it is there.
    MoveToPos(point, [this, target] {
        SetTimeScale(1);
        if (target && target->state == FurnitureState::Free) {
            target->Used(GetNode());
            if (characterControl) characterControl->ChangeState(CharacterState::Playing);
        } else {
            CallActionAI();
            if (characterControl) characterControl->state = CharacterState::Free;
        }
    });
}
