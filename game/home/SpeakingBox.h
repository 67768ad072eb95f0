#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/foundation/SpeakContent.h"

namespace engine {
class BoxCollider2D;
class Node;
class SkeletonAnimation;
class Text;
class TrackEntry;
}  // namespace engine
class Character;

// The speech bubble over a pet: a request, a furniture wish, a snack or an emoji. Service and snack
// bubbles nag (alert, sad notice, short steps); a tapped service bubble bursts and opens its care screen.
class SpeakingBox : public engine::Component {
public:
    engine::Ref<engine::Text> IdServiceText;
    engine::Ref<Character> character;
    SpeakContent speakContent;
    std::string IdService;
    engine::Ref<engine::Node> objectParent;
    engine::Ref<engine::BoxCollider2D> boxColl2D;
    engine::Ref<engine::SkeletonAnimation> anim;
    engine::RoutineHandle alertRoutine;
    engine::RoutineHandle moveShortRoutine;
    std::string emptyString = "empty";
    int idTut = 0;

    void CallSpeaking(Character* characterCurrent, const SpeakContent& speakC);
    void ForceDestroySpeaking(bool isService, std::function<void()> Finish);
    void PlayService();
    engine::TrackEntry* PlayAnimation(int trackIndex, const std::string& animName, bool IsLoop);

    // The care screen a service id opens and the event its start logs.
    struct ServiceScreen {
        std::string screen;
        std::string startEvent;
    };
    static ServiceScreen ScreenFor(const std::string& idService);

private:
    void SetupContent(const std::string& nameContent, const std::string& nameNoti);
    engine::Routine WaitAlert();
    engine::Routine WaitMoveShort();
    engine::Routine DestroySpeaking(float time);
    engine::Routine WaitPlayActionFinish(std::function<void()> finish);
    void CompleteSpeakBox(std::function<void()> Finish);
    void StopRoutines();
    void LetGoOfPet();
};
