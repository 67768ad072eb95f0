/*
 * Runs the paw service: cutting the nails, choosing a design, painting the pads and saving the
 * result. The scissors' play ends by opening the design panel; a chosen design comes in through
 * SetupPadInHand, the jars' play paints it, and PaintingEnded reopens the panel with the finish
 * button. padTmp is the design last chosen, padCurrent the one last painted. isAnim is true while
 * the panel is due to slide or sliding.
 */
#include "game/care/nail/CharacterHandUI.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/care/BaseCareUI.h"
#include "game/care/CarePlay.h"
#include "game/care/nail/Nail.h"
#include "game/care/nail/Pad.h"
#include "game/care/nail/PadItem.h"
#include "game/care/nail/PaintJarsToolUI.h"
#include "game/care/nail/ScrisorToolUI.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/guidance/SuggestObject.h"
#include "game/home/CharacterManager.h"
#include "game/pets/Character.h"
#include "game/screens/AudioManager.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(CharacterHandUI, "CharacterHandUI") {
    f.template Base<TargetTool>();
    f.Array("nail", &CharacterHandUI::nail);
    f.Array("pad", &CharacterHandUI::pad);
    f.Ref("jarsPos", &CharacterHandUI::jarsPos);
    f.Field("padItemPrefab", &CharacterHandUI::padItemPrefab);
    f.Ref("content", &CharacterHandUI::content);
    f.Ref("PickPadPanel", &CharacterHandUI::PickPadPanel);
    f.Ref("CompleteButton", &CharacterHandUI::CompleteButton);
    f.Ref("paintJarsToolUI", &CharacterHandUI::paintJarsToolUI);
    f.Field("padGridStart", &CharacterHandUI::padGridStart);
    f.Field("padGridCell", &CharacterHandUI::padGridCell);
    f.Field("padGridColumns", &CharacterHandUI::padGridColumns);
}

namespace {

// The list is returned by reference, so the fallback has to be a static one that outlives the
// call.
const std::vector<PadClass>& Designs() {
    static const std::vector<PadClass> none;
    StaticDataManager* data = StaticDataManager::Ins();
    return data ? data->padData.PadList : none;
}

// Each cut: the nail, its cutting spot, when the scissors set off and how long they take to get there.
struct Cut {
    size_t nail;
    size_t spot;
    float at;
    float duration;
};
constexpr Cut kCuts[] = {{3, 0, 0, 1},       {3, 1, 1.5f, 0.5f}, {2, 0, 2.5f, 0.5f}, {2, 1, 3.5f, 0.5f},
                         {1, 0, 4.5f, 0.5f}, {1, 1, 5.5f, 0.5f}, {0, 0, 6.5f, 0.5f}, {0, 1, 7.5f, 0.5f}};

}  // namespace

void CharacterHandUI::Awake() {
    TargetTool::Awake();
    // A repeated Awake must not add a second click handler. With no button the flag stays false,
    // so a later call can still wire it.
    if (wired_ || !CompleteButton) return;
    wired_ = true;
    Ref<CharacterHandUI> self = this;
    CompleteButton->onClick.Add([self] {
        if (self) self->CompleteBtnOnClick();
    });
}

void CharacterHandUI::Init() {
    TargetTool::Init();
    SetupListPad();
    if (PickPadPanel) {
        // A slide still running would carry the panel away from the closed place set below.
        panelTween_.Kill();
        PickPadPanel->anchoredPosition = {kPanelClosedX, 0};
        if (auto* scroll = PickPadPanel->GetNode()->GetComponentInChildren<ScrollRect>(true))
            scroll->horizontal = scroll->vertical = false;
    }
    if (CompleteButton) CompleteButton->GetNode()->SetActive(false);
    // completed_ in particular must be cleared, or the finish button would do nothing on the next
    // visit.
    panelOpen_ = isAnim = paintConplete = completed_ = false;
}

// Makes buttons only for designs that have none yet and sets up each design's button again, so
// running it on every Init adds no duplicates.
void CharacterHandUI::SetupListPad() {
    if (!content) return;
    const std::vector<PadClass>& designs = Designs();
    // Keeps the division and remainder below from using a column count of 0.
    int columns = padGridColumns > 0 ? padGridColumns : 1;
    for (size_t i = 0; i < designs.size(); ++i) {
        if (i >= listPadCur.size()) {
            Node* made = padItemPrefab.Instantiate(content.Get());
            PadItem* item = made ? made->GetComponent<PadItem>() : nullptr;
            if (!item) {
                Log::Error("CharacterHandUI: the design button \"{}\" has no PadItem", padItemPrefab.path);
                return;
            }
            // Scripts and tests tap the designs by name.
            made->SetName("PadItem" + std::to_string(i));
            if (auto* rect = made->GetComponent<RectTransform>()) {
                // Cells fill row by row: with 3 columns, design 4 gets column 1, row 1, so one
                // cell right and one cell down, as y falls with each row.
                int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
                rect->anchoredPosition = {padGridStart.x + static_cast<float>(col) * padGridCell.x,
                                          padGridStart.y - static_cast<float>(row) * padGridCell.y};
            }
            listPadCur.emplace_back(item);
        }
        listPadCur[i]->Setup(designs[i], this);
    }
}

// Shows the design the pet already wears, found by id; an unknown id leaves the pads as they are.
// Pads and sprites pair up by position, and the shorter list sets the limit.
void CharacterHandUI::InitSetupPad(const PetSkinSave* petSkinSave) {
    if (!petSkinSave) return;
    for (const PadClass& design : Designs()) {
        if (design.id != petSkinSave->skinPad) continue;
        for (size_t j = 0; j < pad.size() && j < design.sprPad.size(); ++j)
            if (pad[j]) pad[j]->InitSetupPad(Sprite::Load(design.sprPad[j]));
        return;
    }
}

void CharacterHandUI::PlayWithScrisor(Node* scrisor) {
    ObjectExit();
    Ref<ScrisorToolUI> tool = scrisor->GetComponent<ScrisorToolUI>();
    CarePlay play(this, scrisor);
    for (const Cut& cut : kCuts) {
        // A missing nail is skipped but the other cuts keep their times, so the play pauses there
        // and nothing shifts.
        if (cut.nail >= nail.size() || !nail[cut.nail]) continue;
        Ref<Nail> n = nail[cut.nail];
        Node* spot = n->Spot(cut.spot);
        bool first = cut.spot == 0;
        // The turn and the move share start and duration, so the scissors reach the spot already
        // at its angle.
        play.Insert(cut.at,
                    DOLocalRotate(scrisor, spot->LocalEulerAngles(), cut.duration).SetEase(Ease::Linear));
        play.MoveTo(cut.at, spot, cut.duration, Ease::Linear, [tool, n, first] {
            if (tool) tool->CutAnim();
            if (!n) return;
            if (first)
                n->CutNailStep1();
            else
                n->CutNailStep2();
        });
    }
    // Without the tool component, the scissors return to where they are now, read here before the
    // play starts to move them.
    Vec3 home = tool ? tool->originPos : scrisor->LocalPosition();
    Ref<CharacterHandUI> self = this;
    play.Insert(9, DOLocalRotate(scrisor, {0, 0, 0}, 1.5f).SetEase(Ease::Linear));
    play.Insert(9, DOLocalMove(scrisor, home, 1.5f).SetEase(Ease::Linear).OnComplete([self, tool] {
        if (!self) return;
        if (tool) tool->Complete();
        for (auto& n : self->nail)
            if (n) n->Complete();
        self->OpentPickPadPanel();
    }));
    play.Play();
}

// The callers set isAnim, and it is cleared here when the slide ends, or at once if there is no
// panel. A killed slide does not clear it; the slide that replaces it does.
void CharacterHandUI::SlidePanel(float toX, float delay) {
    panelTween_.Kill();
    if (!PickPadPanel) {
        isAnim = false;
        return;
    }
    RectTransform* rect = PickPadPanel.Get();
    Ref<CharacterHandUI> self = this;
    panelTween_ = DOTween::To(
                      rect,
                      [rect] {
                          return Vec3{rect->anchoredPosition.x, rect->anchoredPosition.y, 0};
                      },
                      [rect](Vec3 v) {
                          // The target y is 0, the same as in Init, so in practice only x moves.
                          rect->anchoredPosition = {v.x, v.y};
                      },
                      Vec3{toX, 0, 0}, 1)
                      .SetEase(Ease::OutBack)
                      .SetDelay(delay)
                      .OnComplete([self] {
                          if (self) self->isAnim = false;
                      });
}

void CharacterHandUI::OpentPickPadPanel() {
    isAnim = true;
    panelOpen_ = true;
    // The panel's slide has a handle of its own: a painting started while the panel is still leaving
    // must not stop it half way (nor leave the buttons waiting for a slide that never ends).
    curTween.Kill();
    SlidePanel(kPanelOpenX, 0);
    // The hint is given at the first opening only; Init does not clear the flag, so later visits
    // to this object go without it.
    if (SuggestPickPadOneTime) return;
    SuggestPickPadOneTime = true;
    suggestPickPad = StartRoutine(SuggestPickPad());
}

void CharacterHandUI::ClosePickPadPanel() {
    isAnim = true;
    panelOpen_ = false;
    curTween.Kill();
    // isAnim is set before the 0.5 s delay, so it covers the wait as well as the 1 s slide.
    SlidePanel(kPanelClosedX, 0.5f);
    if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
    // A hint still waiting would otherwise point at a design on a closed panel.
    suggestPickPad.Stop();
}

// Waits for the suggestion delay, then points at the first design. The hand and the list are read
// after the wait, so the tests see them as they are then.
Routine CharacterHandUI::SuggestPickPad() {
    co_await WaitSeconds{BaseCareUI::SuggestDelay()};
    SuggestObject* hand = SuggestObject::Ins();
    if (hand && !listPadCur.empty() && listPadCur.front()) hand->SuggestClick(listPadCur.front()->GetNode());
}

void CharacterHandUI::SetupPadInHand(const std::vector<std::shared_ptr<Sprite>>& spr,
                                     const PadClass& padCur) {
    for (size_t j = 0; j < pad.size() && j < spr.size(); ++j)
        if (pad[j]) pad[j]->SetupPad(spr[j]);
    // Only remembered for now: PaintingEnded makes it current, so a design chosen but not painted
    // is neither worn nor saved.
    padTmp = padCur;
}

void CharacterHandUI::PlayWithPaintJars(Node* paintjars) {
    ObjectExit();
    // PaintJarsPlay takes the jars from here and not from an argument, so this must be set before
    // it runs.
    PJ = paintjars;
    paintJarsToolUI = paintjars->GetComponent<PaintJarsToolUI>();
    if (paintJarsToolUI) paintJarsToolUI->OpentJars();
    PaintJarsPlay();
}

void CharacterHandUI::PaintJarsPlay() {
    // Hidden while painting, so the service cannot be finished from this button half way through a
    // pad.
    if (CompleteButton) CompleteButton->GetNode()->SetActive(false);
    paintConplete = false;
    CarePlay play(this, PJ.Get());
    for (size_t i = 0; i < pad.size() && i < 5; ++i) {
        if (!pad[i]) continue;
        Ref<Pad> p = pad[i];
        // Each pad has a 4 s slot. For pad 2, t is 8: the jar sets off at 8.5 s, arrives at 9 s
        // and follows the pad's path, and pad 3 begins at 12.5 s. Pad 4 begins at 16.5 s, so five
        // slots end at 20.5 s, when the jar goes home. That time is fixed, so fewer pads leave a
        // wait.
        float t = static_cast<float>(i) * 4;
        play.MoveTo(0.5f + t, p->Start(), 0.5f, Ease::Linear, [p] {
            // The 2.5 s of painting fit inside the pad's 4 s slot.
            if (p) p->PaintPad(2.5f);
        });
        play.Path(1 + t, p->PosPaintJar, 1, 3, PathType::CatmullRom, [] {
            if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(36);
        });
    }
    Ref<CharacterHandUI> self = this;
    play.MoveTo(20.5f, jarsPos.Get(), 1, Ease::Linear, [self] {
        if (self) self->PaintingEnded();
    });
    play.Play();
}

void CharacterHandUI::PaintingEnded() {
    OpentPickPadPanel();
    if (CompleteButton) CompleteButton->GetNode()->SetActive(true);
    padCurrent = padTmp;
    paintConplete = true;
    // If no design was chosen, padCurrent is empty and the pet's saved look stays untouched.
    if (padCurrent) Wear(*padCurrent);
}

void CharacterHandUI::Wear(const PadClass& design) {
    // Opened with no pet being served (the debug panel): the paw alone shows the design.
    CharacterManager* pets = CharacterManager::Ins();
    ::Character* pet = pets ? pets->characterPlayingService.Get() : nullptr;
    if (!pet || !pet->petSkinSave) return;
    // The pet's record is changed first, then the pet is dressed from it and the same record is
    // saved, so the look on screen and the save agree.
    pet->petSkinSave->skinPad = design.id;
    pet->SetupSkin(*pet->petSkinSave);
    if (DynamicDataManager* save = DynamicDataManager::Ins())
        save->SavePetData(*pet->petSkinSave, pet->petSkinSave->skinName);
}

void CharacterHandUI::CompleteBtnOnClick() {
    // Once: a second tap, or the close button after it, finds the service already completing.
    if (completed_) return;
    // Set before the event is raised, so a call that comes back here during the event stops at the
    // test above.
    completed_ = true;
    if (GameManager* gm = GameManager::Ins()) gm->AcCompleteUI.Invoke();
    if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
    suggestPickPad.Stop();
}

// Asks each nail for its own state; empty entries are not counted, so the result can stay below
// the list's size even when the paw is done.
int CharacterHandUI::NailsCut() const {
    int cut = 0;
    for (auto& n : nail)
        if (n && n->IsCut()) cut++;
    return cut;
}
