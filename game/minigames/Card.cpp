/*
 * Runs a card from its entrance through its flips to its flight off the board. A tap starts a
 * flip, and GameMemoryUI hears of the card through AddSlotCard when the flip has ended;
 * ChangeState and ClaimCard report back through their finish callbacks. The flag isAnim is shared
 * by the entrance, the flips and the flight, and taps are ignored while it is set.
 */
#include "game/minigames/Card.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/minigames/GameMemoryUI.h"

using namespace engine;

PAWCARE_ENUM(StatusCard, {"FaceDown", StatusCard::FaceDown}, {"FaceUp", StatusCard::FaceUp},
             {"Received", StatusCard::Received});

PAWCARE_COMPONENT(Card, "Card") {
    f.Ref("card", &Card::card);
    f.Ref("cardBack", &Card::cardBack);
    f.Ref("cardFront", &Card::cardFront);
    f.Ref("imageCard", &Card::imageCard);
    f.Field("ScaleEffect", &Card::ScaleEffect);
}

namespace {

Image* BackImage(Node* back) {
    return back ? back->GetComponent<Image>() : nullptr;
}

}  // namespace

void Card::Start() {
    if (wired_ || !card) return;
    wired_ = true;
    card->onClick.Add(this, [this] { CardBtnOnClick(); });
}

void Card::InitSetup(int idcard, std::shared_ptr<Sprite> sprCard, GameMemoryUI* gm) {
    gameMemoryUI = gm;
    idCard = idcard;
    status = StatusCard::FaceDown;
    if (imageCard) imageCard->sprite = std::move(sprCard);
    Node* node = GetNode();
    node->SetLocalScale({0, 0, 1});
    isAnim = true;
    // The entrance ends between 1.8 and 2.3 seconds after setup: a delay of 1.3 to 1.8 plus 0.5 of
    // growth. isAnim holds off taps until then.
    DOScale(node, 1.f, 0.5f).SetEase(Ease::OutBack).SetDelay(Random::Range(1.3f, 1.8f)).OnComplete([this] {
        isAnim = false;
    });
    // Zero width hides the front edge-on; a flip widens it from there.
    if (cardFront) cardFront->SetLocalScale({0, ScaleEffect.y, ScaleEffect.z});
    if (cardBack) cardBack->SetLocalScale({1, 1, 1});
}

void Card::Hint() {
    Image* back = BackImage(cardBack.Get());
    if (!back) return;
    tweenHint.Kill();
    tweenHint =
        DOTween::To(
            this, [back] { return back->Alpha(); }, [back](float a) { back->SetAlpha(a); }, 0.3f, 0.5f)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
}

void Card::CardBtnOnClick() {
    if (isAnim || !gameMemoryUI || !gameMemoryUI->AcceptsTaps()) return;
    tweenHint.Kill();
    // Killing the blink can leave the back half faded, so its colour is set back to opaque white.
    if (Image* back = BackImage(cardBack.Get())) back->color = {1, 1, 1, 1};
    if (status != StatusCard::FaceDown) return;
    ChangeState(StatusCard::FaceUp, [this] {
        if (gameMemoryUI) gameMemoryUI->AddSlotCard(this);
    });
}

void Card::ChangeState(StatusCard s, std::function<void()> finish) {
    status = s;
    if (s == StatusCard::Received) {
        GetNode()->SetAsLastSibling();
        // A found card flies over the others: it must not catch the taps meant for them.
        if (auto* hit = GetNode()->GetComponent<Image>()) hit->raycastTarget = false;
        if (card) card->interactable = false;
        return;
    }
    Node* back = cardBack.Get();
    Node* front = cardFront.Get();
    // A card without both faces skips the flip but still reports, so a caller waiting on finish
    // goes on.
    if (!back || !front) {
        if (finish) finish();
        return;
    }
    isAnim = true;
    Sequence seq = DOTween::Sequence(this);
    if (s == StatusCard::FaceUp) {
        // The back swells and is squashed to zero width by 0.15 s, then the front opens to 1.1 and
        // settles at 1 by 0.3 s.
        seq.Insert(0.f, DOScale(back, ScaleEffect, 0.1f))
            .Insert(0.05f, DOScaleX(back, 0.f, 0.1f))
            .Insert(0.15f, DOScale(front, 1.1f, 0.1f))
            .Insert(0.25f, DOScale(front, 1.f, 0.05f));
    } else {
        // The same steps with the faces exchanged, begun 0.1 s later and done at 0.4 s.
        seq.Insert(0.1f, DOScale(front, ScaleEffect, 0.1f))
            .Insert(0.15f, DOScaleX(front, 0.f, 0.1f))
            .Insert(0.25f, DOScale(back, 1.1f, 0.1f))
            .Insert(0.35f, DOScale(back, 1.f, 0.05f));
    }
    seq.OnComplete([this, finish = std::move(finish)] {
        isAnim = false;
        if (finish) finish();
    });
}

void Card::ClaimCard(Node* slotPos, std::function<void()> finish) {
    ChangeState(StatusCard::Received);
    Node* node = GetNode();
    isAnim = true;
    Vec3 target = slotPos ? slotPos->Position() : node->Position();
    // The card reaches the slot at 0.3 s, rests until 0.5 s, then rises 800 units from where it
    // landed and is hidden at 0.8 s.
    DOTween::Sequence(this)
        .Insert(0.f, DOScale(node, 2.f, 0.3f))
        .Insert(0.f, DOMove(node, target, 0.3f))
        .Insert(0.5f, DOLocalMoveY(node, 800.f, 0.3f).SetRelative())
        .OnComplete([this, finish = std::move(finish)] {
            isAnim = false;
            GetNode()->SetActive(false);
            if (finish) finish();
        });
}
