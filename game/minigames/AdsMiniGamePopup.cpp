/*
 * Runs a timed advert offer inside a mini-game: a pet's speech bubble fills in, the reward button
 * appears, and the offer ends by a watched advert or by running out. The step moves from intro to
 * offer and then to taken or lapsed; the handlers test it first, so a late tap, timer or reward
 * has no effect. Both endings go through Leave, which plays the way out and closes. A taken offer
 * then runs the caller's reward, while a lapsed one opens the popup that fits its type.
 */
#include "game/minigames/AdsMiniGamePopup.h"

#include <any>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/harness/StatePicture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/skeleton/SkeletonView.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/DOVirtual.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/foundation/StaticClass.h"
#include "game/minigames/MinigamePet.h"
#include "game/minigames/MinigameProcessBar.h"
#include "game/screens/CanvasManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;
using API::UI::CanvasManager;

PAWCARE_ENUM(TypeAdsMiniGame, {"TimeOut", TypeAdsMiniGame::TimeOut},
             {"BrokenCar", TypeAdsMiniGame::BrokenCar}, {"DoubleReward", TypeAdsMiniGame::DoubleReward});

PAWCARE_COMPONENT(AdsMiniGamePopup, "AdsMiniGamePopup") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("RewardBtn", &AdsMiniGamePopup::RewardBtn);
    f.Ref("Panel", &AdsMiniGamePopup::Panel);
    f.Ref("FillReward", &AdsMiniGamePopup::FillReward);
    f.Ref("ChatBubble", &AdsMiniGamePopup::ChatBubble);
    f.Ref("TextContent", &AdsMiniGamePopup::TextContent);
    f.Ref("content1", &AdsMiniGamePopup::content1);
    f.Ref("content2", &AdsMiniGamePopup::content2);
    f.Ref("content3", &AdsMiniGamePopup::content3);
    f.Ref("minigameProcessBar", &AdsMiniGamePopup::minigameProcessBar);
    f.Ref("anim", &AdsMiniGamePopup::anim);
}

namespace {

void LogEvent(const std::string& name) {
    if (HandleAnalytics* analytics = HandleAnalytics::Instance()) analytics->LogEventWithString(name);
}

// Gives null when the index is missing or the stored type is not exactly T, so an int passed where
// a float is read counts as absent.
template <class T>
const T* Param(const API::UI::InitParams& p, size_t i) {
    return i < p.size() ? std::any_cast<T>(&p[i]) : nullptr;
}

}  // namespace

void AdsMiniGamePopup::Awake() {
    StatePicture::AddSection(
        "offer",
        [this] {
            // Indexed by the enum's value, so the order here must follow TypeAdsMiniGame.
            static const char* kTypes[] = {"TimeOut", "BrokenCar", "DoubleReward"};
            return nlohmann::json{{"open", GetNode()->ActiveInHierarchy()},
                                  {"type", kTypes[static_cast<int>(typeAdsMiniGame)]},
                                  {"phase", Phase()},
                                  {"hearts", countHeart}};
        },
        this);
}

void AdsMiniGamePopup::Start() {
    if (wired_) return;
    wired_ = true;
    if (RewardBtn) RewardBtn->onClick.Add(this, [this] { RewardBtnOnClick(); });
    if (Panel) Panel->onClick.Add(this, [this] { PanelOnClick(); });
}

const char* AdsMiniGamePopup::Phase() const {
    switch (step_) {
        case Step::intro:
            return "intro";
        case Step::offer:
            return "offer";
        case Step::taken:
            return "taken";
        case Step::lapsed:
            return "lapsed";
    }
    return "";
}

void AdsMiniGamePopup::Init(const API::UI::InitParams& initParams) {
    BaseUIMenu::Init(initParams);
    step_ = Step::intro;
    // Tweens from the last opening may still be alive. An old closing timer would end the new
    // offer too early.
    intro_.Kill();
    closing_.Kill();
    fill_.Kill();
    if (RewardBtn) RewardBtn->GetNode()->SetActive(false);
    float bar = 0;
    // The order is game, bar value, hearts, type, reward and map name. A missing game, hearts or
    // type keeps its earlier value, but the bar falls back to 0 and the reward and map name are
    // emptied, so an old reward cannot be run by a new offer.
    if (auto* b = Param<bool>(initParams, 0)) isMemoryGame = *b;
    if (auto* v = Param<float>(initParams, 1)) bar = *v;
    if (auto* h = Param<int>(initParams, 2)) countHeart = *h;
    if (auto* t = Param<TypeAdsMiniGame>(initParams, 3)) typeAdsMiniGame = *t;
    ActionReward = {};
    if (auto* cb = Param<std::function<void()>>(initParams, 4)) ActionReward = *cb;
    nameMapDrive.clear();
    if (auto* name = Param<std::string>(initParams, 5)) nameMapDrive = *name;
    if (minigameProcessBar) minigameProcessBar->SetupValAndText(bar, countHeart, isMemoryGame);
    SetupSkinPet();

    // The offer's picture, its pieces hidden until they are "typed" in.
    Node* chosen = nullptr;
    Node* contents[] = {content1.Get(), content2.Get(), content3.Get()};
    for (int i = 0; i < 3; ++i) {
        if (!contents[i]) continue;
        // The type's value picks the picture: TimeOut shows content1, BrokenCar content2 and
        // DoubleReward content3.
        bool on = i == static_cast<int>(typeAdsMiniGame);
        contents[i]->SetActive(on);
        if (on) chosen = contents[i];
    }
    std::vector<Node*> pieces;
    if (chosen)
        for (auto& child : chosen->Children()) {
            child->SetLocalScale({0, 0, 1});
            pieces.push_back(child.get());
        }
    if (ChatBubble) ChatBubble->SetLocalScale({0, 0, 1});

    // The looping idle starts only when the opening animation completes, since setting it now on
    // the same track would replace it.
    if (TrackEntry* e = PlayAnimation(0, StaticClass::memory_start, false))
        e->Complete.Add(this, [this](TrackEntry&) { PlayAnimation(0, StaticClass::memory_idle, true); });

    intro_ = DOTween::Sequence(this);
    // One second of waiting and half a second of bubble make the 1.5 s at which the pieces start.
    intro_.AppendInterval(1.f);
    if (ChatBubble) intro_.Append(DOScale(ChatBubble.Get(), 1.f, 0.5f).SetEase(Ease::OutBack));
    // The pieces appear one after another over 2 s, as a line of text would type itself.
    float at = 1.5f;
    // Four pieces start 0.5 s apart, at 1.5, 2, 2.5 and 3 s, and take 0.3 s each. Twenty pieces
    // start 0.1 s apart and are shortened to 0.1 s, so the last still ends at 3.5 s, when the
    // offer opens.
    float step = pieces.empty() ? 2.f : 2.f / static_cast<float>(pieces.size());
    for (Node* piece : pieces) {
        intro_.Insert(at, DOScale(piece, 1.f, std::min(0.3f, step)).SetEase(Ease::OutBack));
        at += step;
    }
    intro_.InsertCallback(3.5f, [this] { ShowOffer(); });
}

void AdsMiniGamePopup::SetupSkinPet() {
    MinigamePet::Dress(anim.Get(), isMemoryGame ? MinigamePet::kMemoryPet : MinigamePet::kDrivePet);
}

TrackEntry* AdsMiniGamePopup::PlayAnimation(int trackIndex, const std::string& animName, bool IsLoop) {
    return anim ? anim->SetAnimation(trackIndex, animName, IsLoop) : nullptr;
}

// A tap on the backdrop skips the intro. Killing the sequence also drops its ShowOffer callback,
// so the offer is opened by hand after the bubble and pieces are set to full size. Later taps do
// nothing.
void AdsMiniGamePopup::PanelOnClick() {
    if (step_ != Step::intro) return;
    intro_.Kill();
    if (ChatBubble) ChatBubble->SetLocalScale({1, 1, 1});
    for (Node* c : {content1.Get(), content2.Get(), content3.Get()})
        if (c)
            for (auto& piece : c->Children()) piece->SetLocalScale({1, 1, 1});
    ShowOffer();
}

void AdsMiniGamePopup::ShowOffer() {
    if (step_ != Step::intro) return;
    step_ = Step::offer;
    if (RewardBtn) RewardBtn->GetNode()->SetActive(true);
    if (FillReward) {
        Image* fill = FillReward.Get();
        fill->fillAmount = 0;
        // The bar fills in 5 s on its own tween, while the lapse below follows kOfferSeconds;
        // changing one does not move the other.
        fill_ = DOTween::To(
                    this, [fill] { return fill->fillAmount; }, [fill](float v) { fill->fillAmount = v; }, 1.f,
                    5.f)
                    .SetEase(Ease::Linear);
    }
    // Game time: it stands still while an advert covers the screen.
    closing_ = DOVirtual::DelayedCall(
        this, kOfferSeconds, [this] { Lapse(); }, false);
}

void AdsMiniGamePopup::Lapse() {
    if (step_ != Step::offer) return;
    // The step changes before any popup opens, so a reward arriving from here on is refused.
    step_ = Step::lapsed;
    CanvasManager* canvas = CanvasManager::Ins();
    // The next popup opens before Leave starts, so it is already there while this one plays its
    // way out. LosePopup gets true for the memory game and false for the drive; CompletePopup gets
    // the hearts unchanged.
    switch (typeAdsMiniGame) {
        case TypeAdsMiniGame::TimeOut:
            if (canvas) canvas->OpenUI(StaticClass::LosePopup, {true}, 99, true);
            LogEvent("memory_popup_lose");
            break;
        case TypeAdsMiniGame::BrokenCar:
            if (canvas) canvas->OpenUI(StaticClass::LosePopup, {false}, 99, true);
            LogEvent("drive_popup_lose" + nameMapDrive);
            break;
        case TypeAdsMiniGame::DoubleReward:
            if (canvas) canvas->OpenUI(StaticClass::CompletePopup, {countHeart}, 99, true);
            LogEvent(isMemoryGame ? "memory_popup_win" : "drive_popup_win");
            break;
    }
    Leave(false);
}

void AdsMiniGamePopup::RewardBtnOnClick() {
    AdsManager* ads = AdsManager::Instance();
    // A second tap while an advert is showing is dropped, so it does not ask for another one.
    if (step_ != Step::offer || !ads || ads->IsShowingRewarded()) return;
    Ref<AdsMiniGamePopup> self = this;
    ads->ShowRewarded(
        [self] {
            // A reward that arrives once the offer has lapsed (or was already taken) changes nothing.
            if (!self || self->step_ != Step::offer) return;
            // Marking the offer taken and stopping the timer come before Leave, so the lapse
            // cannot open a losing popup during the closing animation.
            self->step_ = Step::taken;
            self->closing_.Kill();
            self->Leave(true);
        },
        "", {});
}

// The way out has stages: the bubble shrinks for 0.5 s, the pet plays its end animation, and then
// the popup closes. Without a bubble or an animation that stage is skipped, so the popup still
// closes.
void AdsMiniGamePopup::Leave(bool rewarded) {
    if (RewardBtn) RewardBtn->GetNode()->SetActive(false);
    auto close = [this, rewarded] {
        // The reward is copied before closing and called last, so whatever it starts finds this
        // popup already closed. After a lapse the copy is empty and nothing is called.
        std::function<void()> reward = rewarded ? ActionReward : std::function<void()>{};
        fill_.Kill();
        if (CanvasManager* canvas = CanvasManager::Ins())
            canvas->CloseUI(this);
        else
            Close();
        if (reward) reward();
    };
    auto end = [this, close] {
        TrackEntry* e = PlayAnimation(0, StaticClass::memory_end, false);
        if (e)
            e->Complete.Add(this, [close](TrackEntry&) { close(); });
        else
            close();
    };
    if (ChatBubble)
        DOScale(ChatBubble.Get(), 0.f, 0.5f).SetEase(Ease::InBack).SetLink(this).OnComplete(end);
    else
        end();
}
