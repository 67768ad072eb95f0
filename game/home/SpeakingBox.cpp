/*
 * Shows a pet's request as a bubble, nags while it goes unanswered, and opens the care screen when
 * it is played. CallSpeaking attaches a pooled box to the pet, sets its content and starts the
 * routines that suit the service type. The box leaves either through DestroySpeaking, which
 * shrinks it after a delay, or through ForceDestroySpeaking, which bursts it and then runs the
 * caller's action in CompleteSpeakBox. Both ways let go of the pet and end with the node inactive,
 * which frees the box for PoolController.
 */
#include "game/home/SpeakingBox.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/DOVirtual.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/home/CharacterManager.h"
#include "game/pets/Character.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/TransitionGUI.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/RemoteConfigData.h"

using namespace engine;

PAWCARE_COMPONENT(SpeakingBox, "SpeakingBox") {
    f.Ref("IdServiceText", &SpeakingBox::IdServiceText);
    f.Ref("objectParent", &SpeakingBox::objectParent);
    f.Ref("boxColl2D", &SpeakingBox::boxColl2D);
    f.Ref("anim", &SpeakingBox::anim);
}

// Ids are matched exactly as spelled here, "treament" included. An unknown id gets the eating
// screen and its event.
SpeakingBox::ServiceScreen SpeakingBox::ScreenFor(const std::string& idService) {
    static const std::unordered_map<std::string, ServiceScreen> table = {
        {"fever", {StaticClass::FeverUI, "start_fever"}},
        {"nail", {StaticClass::NailUI, "start_nail"}},
        // The face mask has no start event of its own; it logs the feeding one.
        {"mask", {StaticClass::MaskUI, "start_eat"}},
        {"clear", {StaticClass::CleanUI, "start_clean"}},
        {"brushteeth", {StaticClass::BrushTeethUI, "start_brushteeth"}},
        {"eat", {StaticClass::EatUI, "start_eat"}},
        {"endoscopic", {StaticClass::EndoscopicUI, "start_endoscopic"}},
        {"treament", {StaticClass::TreatmentUI, "start_treatment"}},
    };
    auto it = table.find(idService);
    return it != table.end() ? it->second : ServiceScreen{StaticClass::EatUI, "start_eat"};
}

void SpeakingBox::SetupContent(const std::string& nameContent, const std::string& nameNoti) {
    if (!anim) return;
    // For idCall "horse" and nameNoti "empty" the skin combines "contentbubble/horse" with
    // "noti/empty". Only the noti part differs between a fresh bubble and one left waiting.
    anim->SetCombinedSkin("bubble-base", {emptyString, "contentbubble/" + nameContent, "noti/" + nameNoti});
    // Slots keep their old attachments when a skin changes; the reset makes them take those of the
    // new one.
    anim->SetSlotsToSetupPose();
}

TrackEntry* SpeakingBox::PlayAnimation(int trackIndex, const std::string& animName, bool IsLoop) {
    return anim ? anim->SetAnimation(trackIndex, animName, IsLoop) : nullptr;
}

void SpeakingBox::CallSpeaking(Character* characterCurrent, const SpeakContent& speakC) {
    if (!characterCurrent) return;
    Node* visual = objectParent ? objectParent.Get() : GetNode();
    // Starts at zero so that the tween at the end of this method can pop the bubble open.
    visual->SetLocalScale({0, 0, 0});
    character = characterCurrent;
    speakContent = speakC;
    SetupContent(speakC.idCall, "empty");
    PlayAnimation(0, "idle", false);
    IdService = speakC.id;
    if (IdServiceText) IdServiceText->text = IdService;
    Node* node = GetNode();
    // Named after what it shows, so scripts and tests can point at "the bubble asking for the horse".
    node->SetName("Bubble_" + speakC.idCall);
    node->SetParent(characterCurrent->GetNode(), false);
    node->SetLocalPosition({0, 0, 0});
    node->SetLocalScale(Vec3::One());
    node->SetActive(true);
    // Both ways of leaving turn the collider off, so a reused box needs it switched on again.
    if (boxColl2D) boxColl2D->SetEnabled(true);
    // Ends the alert and move routines of an earlier use before this request starts its own.
    StopRoutines();
    switch (speakC.serviceType) {
        case ServiceType::service:
            alertRoutine = StartRoutine(WaitAlert());
            moveShortRoutine = StartRoutine(WaitMoveShort());
            characterCurrent->CharacterStandStill();
            break;
        // A furniture request makes the pet stand still but starts neither the alert nor the short
        // moves.
        case ServiceType::furniture:
            characterCurrent->CharacterStandStill();
            break;
        case ServiceType::emoji: {
            // Emoji bubbles close by themselves; 2 seconds is the fallback when there is no
            // StaticDataManager.
            float time =
                StaticDataManager::Ins() ? StaticDataManager::Ins()->staticGameData.timeSpeakBoxEmoji : 2.f;
            StartRoutine(DestroySpeaking(time));
            break;
        }
        case ServiceType::snacks:
            alertRoutine = StartRoutine(WaitAlert());
            moveShortRoutine = StartRoutine(WaitMoveShort());
            characterCurrent->CharacterStandStill();
            // Another snack id leaves idTut as it was.
            if (speakC.id == "popcorn") idTut = 0;
            if (speakC.id == "milkshake") idTut = 1;
            if (speakC.id == "icecream") idTut = 2;
            break;
    }
    // Ends a tween still acting on the visual, which would otherwise work against the pop-in.
    DOTween::Kill(visual);
    DOScale(visual, Vec3::One(), 0.5f).SetEase(Ease::OutBack);
}

// Nags in two stages: sound and alert animation after 3 seconds, then at second 10 the
// notification mark and the pet's sad face.
Routine SpeakingBox::WaitAlert() {
    co_await WaitSeconds{3};
    if (Character* pet = character.Get())
        if (AudioManager* audio = AudioManager::Ins())
            audio->PlaySFXWithAudioSource(pet->curAudioSource.Get(), Random::Range(9, 12));
    PlayAnimation(0, "alert", true);
    co_await WaitSeconds{7};
    SetupContent(speakContent.idCall, "notification 1");
    if (Character* pet = character.Get()) pet->SadFace();
}

Routine SpeakingBox::WaitMoveShort() {
    // Read again each round, so a changed value applies from the next wait.
    co_await WaitSeconds{static_cast<float>(RemoteConfigData::TIME_MOVE_AFTER_BUBBLE())};
    if (Character* pet = character.Get()) pet->GetPositionMoveShort();
    // Starts the next round, so the short moves repeat until StopRoutines. Storing the new handle
    // lets StopRoutines reach the round now waiting.
    moveShortRoutine = StartRoutine(WaitMoveShort());
}

void SpeakingBox::StopRoutines() {
    alertRoutine.Stop();
    moveShortRoutine.Stop();
}

// Clears the pet's link only if it still points here; otherwise a newer bubble on the same pet
// would lose its connection.
void SpeakingBox::LetGoOfPet() {
    if (Character* pet = character.Get())
        if (pet->speakingBox == this) pet->speakingBox.Reset();
}

Routine SpeakingBox::DestroySpeaking(float time) {
    co_await WaitSeconds{time};
    SetupContent(speakContent.idCall, "empty");
    // Off before the shrink, so the closing bubble no longer takes touches through its collider.
    if (boxColl2D) boxColl2D->SetEnabled(false);
    Node* visual = objectParent ? objectParent.Get() : GetNode();
    DOTween::Kill(visual);
    Ref<Node> node(GetNode());
    // The node is deactivated only after the shrink, so the pool cannot hand the box out while it
    // is still closing.
    DOScale(visual, Vec3{0, 0, 0}, 0.5f).SetEase(Ease::InBack).OnComplete([node] {
        if (node) node->SetActive(false);
    });
    LetGoOfPet();
    StopRoutines();
}

// A service bubble covers the screen and runs Finish after a fixed 1.4 seconds; other bubbles run
// it when their burst animation completes.
void SpeakingBox::ForceDestroySpeaking(bool isService, std::function<void()> Finish) {
    if (boxColl2D) boxColl2D->SetEnabled(false);
    SetupContent(speakContent.idCall, "empty");
    if (isService) {
        if (TransitionGUI* cover = TransitionGUI::Ins()) cover->HideScreen();
        // Not owned by the bubble: it must fire even after the bubble has gone back to its pool.
        DOVirtual::DelayedCall(
            kDetached, 2.f,
            [] {
                Log::Info("WaitUnHideScene Invoke");
                if (TransitionGUI* cover = TransitionGUI::Ins()) cover->UnHideScreen();
            },
            false);
        PlayAnimation(0, "burst_1", false);
        StartRoutine(WaitPlayActionFinish(std::move(Finish)));
    } else {
        TrackEntry* e = PlayAnimation(0, "burst_2", false);
        // Without a valid track entry no Complete event would arrive, so the bubble finishes at
        // once.
        if (e && e->Valid()) {
            e->Complete.Add(this, [this, Finish](TrackEntry&) { CompleteSpeakBox(Finish); });
        } else {
            CompleteSpeakBox(std::move(Finish));
        }
    }
    LetGoOfPet();
    // Stops only the alert and move routines. WaitPlayActionFinish, started above, is not held in
    // either handle and goes on to its end.
    StopRoutines();
}

Routine SpeakingBox::WaitPlayActionFinish(std::function<void()> finish) {
    // Ends before the detached 2-second call, so the screen is normally uncovered from here and
    // that call is the fallback.
    co_await WaitSeconds{1.4f};
    CompleteSpeakBox(std::move(finish));
}

void SpeakingBox::CompleteSpeakBox(std::function<void()> Finish) {
    // Runs while the node is still active, so the pool cannot give this box to another request
    // during the caller's action.
    if (Finish) Finish();
    if (TransitionGUI* cover = TransitionGUI::Ins()) cover->UnHideScreen();
    // The bubble goes back to its pool under the room, not under the pet it left.
    GetNode()->SetActive(false);
}

void SpeakingBox::PlayService() {
    // Pet and id are copied now, because the action runs later and should not depend on the box's
    // fields.
    Ref<Character> pet = character;
    std::string id = IdService;
    ForceDestroySpeaking(true, [pet, id] {
        if (TransitionGUI* cover = TransitionGUI::Ins()) cover->UnHideScreen();
        ServiceScreen target = ScreenFor(id);
        if (auto* canvas = API::UI::CanvasManager::Ins()) {
            // The room's HUD is closed before the care screen opens, which is why the failure
            // branch below has to open it again.
            canvas->CloseUI(StaticClass::GamePlayUI);
            API::UI::InitParams params;
            // The pet's saved skin is the screen's only parameter; it is left out if the pet has
            // gone.
            if (pet) params.push_back(pet->petSkinSave);
            if (!canvas->OpenUI(target.screen, params, 99, false)) {
                // No care screen to show: give the room back rather than leave the child without the HUD.
                Log::Warning("Care screen {} could not open; the request stays open", target.screen);
                canvas->OpenUI(StaticClass::GamePlayUI, {}, 99, true);
                if (pet) pet->UnCompleteService();
                // No care screen is showing, so the manager must not go on holding a pet as the
                // one being served.
                if (CharacterManager* pets = CharacterManager::Ins()) pets->characterPlayingService.Reset();
            }
        }
        // The ad check and the start event follow whether or not the care screen opened.
        if (DynamicDataManager* save = DynamicDataManager::Ins(); save && save->LoadDataPrefs("rate") == 1)
            if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
        if (HandleAnalytics* analytics = HandleAnalytics::Instance())
            analytics->LogEventWithString(target.startEvent);
    });
    // Plays at once with the burst: ForceDestroySpeaking has only scheduled the action above by
    // the time it returns.
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(19);
}
