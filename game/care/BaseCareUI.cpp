/*
 * Carries a care service from opening to the result popup or an early exit, while the derived
 * screen supplies the steps. Init prepares the pet and tools, fills the slots on GameManager and
 * UIManager, then runs FirstStep. A step is built with BeginStep, PopIn or WalkIn, and EndStep,
 * which fires ActionSuggest and so restarts the wait for the pointing hand. Completion, the close
 * button and a refused opening all set finished_ and lead to Close, which has its own closed_
 * guard.
 */
#include "game/care/BaseCareUI.h"

#include <any>
#include <array>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/harness/StatePicture.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/DOVirtual.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/care/CharacterUI.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/care/TargetTool.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/guidance/SuggestObject.h"
#include "game/home/CharacterManager.h"
#include "game/home/HeartProcessBar.h"
#include "game/pets/Character.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/Clock.h"
#include "game/screens/GameManager.h"
#include "game/screens/HackManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_COMPONENT(BaseCareUI, "BaseCareUI") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("CloseBtn", &BaseCareUI::CloseBtn);
    f.Ref("TimeScaleUp", &BaseCareUI::TimeScaleUp);
    f.Ref("TimeScaleDown", &BaseCareUI::TimeScaleDown);
    f.Array("Tool", &BaseCareUI::Tool);
    f.Ref("Character", &BaseCareUI::Character);
    f.Field("perfectTimePlay", &BaseCareUI::perfectTimePlay);
    f.Ref("clock", &BaseCareUI::clock);
    f.Ref("heartProcessBar", &BaseCareUI::heartProcessBar);
    f.Field("spritePanel", &BaseCareUI::spritePanel);
}

namespace {

Node* NodeOf(const Component* c) {
    return c ? c->GetNode() : nullptr;
}

nlohmann::json NameOf(const Node* n) {
    return n ? nlohmann::json(n->Name()) : nlohmann::json(nullptr);
}

// A shared pointer is passed on, so changes reach the pet's own save; a plain value is copied, so
// changes stay with this screen. Empty parameters or another type give null.
std::shared_ptr<PetSkinSave> ReadPet(const API::UI::InitParams& params) {
    if (params.empty()) return nullptr;
    if (auto* shared = std::any_cast<std::shared_ptr<PetSkinSave>>(&params[0])) return *shared;
    if (auto* plain = std::any_cast<PetSkinSave>(&params[0])) return std::make_shared<PetSkinSave>(*plain);
    return nullptr;
}

}  // namespace

// The tuned delay applies once "firstswipescreen" is stored as 1; until then, or with no save
// manager, it is 3 seconds.
float BaseCareUI::SuggestDelay() {
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (save && save->LoadDataPrefs("firstswipescreen") == 1)
        return ::Character::Tunables().timeAutoCallSuggestInUIService;
    return 3;
}

std::string BaseCareUI::FormatNumber(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the written range.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

namespace {

template <typename T>
void FindNamed(Node* root, Ref<T>& field, std::string_view name) {
    // A reference set by the template wins; a missing node or component leaves the field null.
    if (field) return;
    if (Node* n = root->FindDeep(name)) field = n->GetComponent<T>();
}

}  // namespace

void BaseCareUI::Awake() {
    Node* root = GetNode();
    FindNamed(root, CloseBtn, "CloseBtn");
    FindNamed(root, TimeScaleUp, "TimeScaleUp");
    FindNamed(root, TimeScaleDown, "TimeScaleDown");
    FindNamed(root, clock, "Clock");
    FindNamed(root, heartProcessBar, "HeartProcessBar");
    FindNamed(root, Character, "Character");
    // One tool listed in the template turns this search off. Otherwise it stops at the first gap:
    // with Tool0, Tool1 and Tool3, only the first two are taken.
    if (Tool.empty())
        for (int i = 0;; ++i) {
            Node* n = root->FindDeep("Tool" + std::to_string(i));
            InteractiveObjectUI* tool = n ? n->GetComponent<InteractiveObjectUI>() : nullptr;
            if (!tool) break;
            Tool.emplace_back(tool);
        }
}

// Init may run again on the same screen, and a second Add would make each tap act twice. The call
// through a member pointer still reaches a derived CloseBtnOnClick.
void BaseCareUI::WireOnce() {
    if (wired_) return;
    wired_ = true;
    Ref<BaseCareUI> self = this;
    auto wire = [self](const Ref<Button>& button, void (BaseCareUI::*handler)()) {
        if (button)
            button->onClick.Add([self, handler] {
                if (self) (self.Get()->*handler)();
            });
    };
    wire(CloseBtn, &BaseCareUI::CloseBtnOnClick);
    wire(TimeScaleUp, &BaseCareUI::UpTimeScale);
    wire(TimeScaleDown, &BaseCareUI::DownTimeScale);
}

void BaseCareUI::Init(const API::UI::InitParams& initParams) {
    WireOnce();
    // Makes the screen playable again on each opening; wired_ is left alone because the button
    // handlers remain.
    finished_ = closed_ = clockStarted_ = false;
    petSkinSave = ReadPet(initParams);
    if (!petSkinSave) Log::Warning("{}: opened without the pet's skins", ScreenName());
    SetUpSkin();
    // Tools remember where they sit: lay the new screen out first so that is their template place.
    Canvas::ForceUpdateCanvases();
    for (auto& tool : Tool)
        if (tool) tool->Init();
    InitFigure();

    RegisterSteps();
    Ref<BaseCareUI> self = this;
    if (GameManager* gm = GameManager::Ins())
        gm->AcCompleteUI.Reset([self] {
            if (self) self->CompeteGame();
        });
    if (UIManager* hub = UIManager::Ins()) {
        // Stopping the old wait first leaves one wait at a time, counted from the latest request.
        hub->ActionSuggest.Reset([self] {
            if (!self) return;
            self->suggestRoutine.Stop();
            self->suggestRoutine = self->StartRoutine(self->WaitCallSuggest());
        });
        // Stops the wait as well as the hand; otherwise a pending wait would bring the hand back
        // later.
        hub->DestroyActionSuggest.Reset([self] {
            if (!self) return;
            self->suggestRoutine.Stop();
            if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
        });
    }

    // Must follow the slot set-up above: a step that ends with EndStep invokes ActionSuggest
    // straight away.
    FirstStep();

    // The clock and bar get their budget but stay hidden until StartClock. FirstStep must not call
    // StartClock directly, since this would hide them again and clockStarted_ would block a second
    // start.
    if (clock) {
        clock->Setup(perfectTimePlay);
        clock->GetNode()->SetActive(false);
    }
    if (heartProcessBar) {
        heartProcessBar->SetupHeartProcess(perfectTimePlay);
        heartProcessBar->GetNode()->SetActive(false);
    }
    CheckHack();
    StatePicture::AddSection(
        "care", [this] { return Picture(); }, this);
}

void BaseCareUI::InitFigure() {
    if (Character) Character->Init();
}

CharacterUI* BaseCareUI::PetOnScreen() const {
    return Character ? Character->characterUI.Get() : nullptr;
}

void BaseCareUI::SetUpSkin() {
    CharacterUI* petUI = PetOnScreen();
    if (!petUI) return;
    if (petSkinSave) {
        petUI->SetUpSkin(*petSkinSave);
        return;
    }
    // Opened with no pet (the debug panel): the first kind of the club, never a bare skeleton.
    StaticDataManager* data = StaticDataManager::Ins();
    // With no data or an empty pet list, the built-in pair is used instead.
    PetSkinSave first = data && !data->petData.listPet.empty() ? data->petData.listPet.front().skin
                                                               : PetSkinSave{"Coco", "pad_0"};
    petUI->SetUpSkin(first);
}

// Past the end gives null, which BeginStep and PopIn skip, so a step can name a tool the template
// lacks.
InteractiveObjectUI* BaseCareUI::ToolAt(size_t index) const {
    return index < Tool.size() ? Tool[index].Get() : nullptr;
}

// The first unfinished tool in step order; null once all are completed, and then CallSuggest shows
// nothing.
InteractiveObjectUI* BaseCareUI::GetToolCurrent() const {
    for (auto& tool : Tool)
        if (tool && !tool->isCompleted) return tool.Get();
    return nullptr;
}

// Prefers the figure's own suggestion point and falls back to the figure's node.
Node* BaseCareUI::SuggestTarget() const {
    if (!Character) return nullptr;
    return Character->suggestPoint ? Character->suggestPoint.Get() : Character->GetNode();
}

void BaseCareUI::CallSuggest() {
    SuggestObject* hand = SuggestObject::Ins();
    InteractiveObjectUI* tool = GetToolCurrent();
    if (!hand || !tool) return;
    hand->SuggestDrag(tool->GetNode(), SuggestTarget());
}

// The delay is read when the wait begins, but the tool is looked up after it, so the hand shows
// whichever tool is current by then.
Routine BaseCareUI::WaitCallSuggest() {
    co_await WaitSeconds{SuggestDelay()};
    CallSuggest();
}

Sequence BaseCareUI::BeginStep(const std::vector<InteractiveObjectUI*>& tools) {
    if (Character) Character->Preparing();
    for (InteractiveObjectUI* tool : tools)
        if (tool) tool->Preparing();
    return DOTween::Sequence(this).SetTarget(this);
}

// Scales from whatever size the tool has now, so it must already be small for the pop to show.
// Tools inserted at 0 and 0.2 become ready at 0.3 and 0.5, and the clock starts at 0.3. A null
// tool inserts nothing and so never starts the clock.
void BaseCareUI::PopIn(Sequence& seq, float at, InteractiveObjectUI* tool, bool readyFigure) {
    if (!tool) return;
    Ref<BaseCareUI> self = this;
    Ref<InteractiveObjectUI> t = tool;
    seq.Insert(at,
               DOScale(tool->GetNode(), 1.f, 0.3f).SetEase(Ease::OutBack).OnComplete([self, t, readyFigure] {
                   // The screen or the tool may be gone by the time the tween ends.
                   if (!self || !t) return;
                   t->Ready();
                   if (readyFigure && self->Character) self->Character->Ready();
                   self->StartClock();
               }));
}

void BaseCareUI::WalkIn(Sequence& seq, Vec3 from, float seconds, Vec3 to) {
    if (!Character) return;
    Node* figure = Character->GetNode();
    // The figure jumps to its start now, while the step is being built, not when the sequence
    // plays.
    figure->SetLocalPosition(from);
    if (Character->characterUI) Character->characterUI->PlayAnimation(0, StaticClass::walk, true);
    Ref<TargetTool> fig = Character;
    // Arrival only readies the figure; unlike PopIn, it does not start the clock.
    seq.Insert(0, DOLocalMove(figure, to, seconds).SetEase(Ease::Linear).OnComplete([fig] {
        if (fig) fig->Ready();
    }));
}

void BaseCareUI::EndStep(Sequence seq) {
    // Kept so that Close and OnDestroy can kill an intro that is still playing.
    curTween = seq;
    if (UIManager* hub = UIManager::Ins()) hub->ActionSuggest.Invoke();
}

void BaseCareUI::StartClock() {
    // Each tool that pops in calls this, and only the first call may start the clock.
    if (clockStarted_) return;
    clockStarted_ = true;
    if (clock) {
        clock->GetNode()->SetActive(true);
        clock->PlayClock();
    }
    if (heartProcessBar) {
        heartProcessBar->GetNode()->SetActive(true);
        heartProcessBar->PlayHeartProcess();
    }
}

// Reached through GameManager's AcCompleteUI slot. The flag is set before any other work, so a
// repeat call during completion returns at once.
void BaseCareUI::CompeteGame() {
    if (finished_) return;
    finished_ = true;
    float fill = heartProcessBar ? heartProcessBar->Fill() : 0;
    // With a budget of 40 and a fill of 0.25 this logs 0.4 * 25, sent as "10". Without a heart bar
    // the fill is 0.
    if (HandleAnalytics* analytics = HandleAnalytics::Instance())
        analytics->LogEventWithParameterString(ServiceName(), "time_comp",
                                               FormatNumber(perfectTimePlay / 100 * (fill * 100)));
    // Runs before the popup's values are collected, so a pad or result the screen changes here is
    // what the popup receives.
    OnCompleted();
    std::array<bool, 3> kept =
        heartProcessBar ? heartProcessBar->result : std::array<bool, 3>{false, false, false};
    // Held in locals so the popup's parameters do not depend on this screen's members after Close.
    std::shared_ptr<PetSkinSave> pet = petSkinSave;
    std::shared_ptr<Sprite> picture = spritePanel;
    // Must come before Close, while the slot's handler can still reach this screen to stop the
    // wait.
    if (UIManager* hub = UIManager::Ins()) hub->DestroyActionSuggest.Invoke();
    Close();
    if (auto* canvas = API::UI::CanvasManager::Ins())
        canvas->OpenUI(StaticClass::VictoryMRECTop, {kept, pet, picture, fill}, 99, true);
}

// Shares finished_ with CompeteGame, so whichever comes first decides the outcome and the other
// does nothing.
void BaseCareUI::CloseBtnOnClick() {
    if (finished_) return;
    finished_ = true;
    float fill = heartProcessBar ? heartProcessBar->Fill() : 0;
    GiveRoomBack();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
    // Uses the complement of the fill: a budget of 40 and a fill of 0.25 logs 0.4 * 75, sent as
    // "30".
    if (HandleAnalytics* analytics = HandleAnalytics::Instance())
        analytics->LogEventWithParameterString(ServiceName(), "time_skip",
                                               FormatNumber(perfectTimePlay / 100 * ((1 - fill) * 100)));
    Close();
}

// Does not close this screen; both callers follow it with Close.
void BaseCareUI::GiveRoomBack() {
    if (auto* canvas = API::UI::CanvasManager::Ins())
        canvas->OpenUI(StaticClass::GamePlayUI, {false, false, 0.1f}, 99, true);
    if (CharacterManager* pets = CharacterManager::Ins()) {
        // The :: is needed because the member named Character hides the class of that name. The
        // pet is told before the reference to it is dropped.
        if (::Character* pet = pets->characterPlayingService.Get()) pet->UnCompleteService();
        pets->characterPlayingService.Reset();
    }
    if (UIManager* hub = UIManager::Ins()) hub->DestroyActionSuggest.Invoke();
}

// finished_ is set at once, so a tap or a completion before the delayed call does nothing.
void BaseCareUI::RefuseToOpen(std::string_view why) {
    Log::Error("{}: {}", ScreenName(), why);
    finished_ = true;
    // Not from inside the opening: the screen manager is still placing this screen.
    Ref<BaseCareUI> self = this;
    DOVirtual::DelayedCall(this, 0, [self] {
        if (!self) return;
        self->GiveRoomBack();
        self->Close();
    });
}

void BaseCareUI::Close() {
    // Set before CloseUI is called, so if the screen manager calls Close in turn, that inner call
    // returns here.
    if (closed_) return;
    closed_ = true;
    // Covers a close that comes from elsewhere: no completion or early exit can follow it.
    finished_ = true;
    // Through the screen manager unless it is the one closing us.
    if (auto* canvas = API::UI::CanvasManager::Ins(); canvas && canvas->IsOpen(ScreenName()))
        canvas->CloseUI(this);
    // Killed before the figure's UI goes, so the intro cannot ready a figure that is being taken
    // down.
    curTween.Kill();
    if (Character) Character->DestroyUI();
    StopAllRoutines();
    // Last, because the steps above still use this screen's members.
    Node::Destroy(GetNode());
}

// Covers a node destroyed without Close. After a normal Close it repeats the same clean-up, so
// DestroyUI can be called twice on one figure.
void BaseCareUI::OnDestroy() {
    curTween.Kill();
    if (Character) Character->DestroyUI();
}

// Changes only the opacity of the button's image; its click handler stays wired.
void BaseCareUI::CheckHack() {
    if (!CloseBtn) return;
    if (auto* image = CloseBtn->GetNode()->GetComponent<Image>()) image->SetAlpha(HackManager::UIAlpha());
}

void BaseCareUI::UpTimeScale() {
    Time::ChangeSpeed(+1);
}

void BaseCareUI::DownTimeScale() {
    Time::ChangeSpeed(-1);
}

nlohmann::json BaseCareUI::Picture() const {
    nlohmann::json tools = nlohmann::json::array();
    size_t step = 0;
    bool counting = true;
    for (auto& tool : Tool) {
        if (!tool) continue;
        // Counts completed tools from the front up to the first unfinished one: done, done, open,
        // done gives 2. Empty slots are skipped and not counted.
        if (counting && tool->isCompleted) step++;
        if (!tool->isCompleted) counting = false;
        tools.push_back({{"name", tool->GetNode()->Name()},
                         {"ready", tool->IsReady},
                         {"picked", tool->IsPicked},
                         {"completed", tool->isCompleted}});
    }
    SuggestObject* hand = SuggestObject::Ins();
    // Stays null unless the hand is pointing at something.
    nlohmann::json pointing = nullptr;
    if (hand && hand->Target())
        pointing = {{"from", NameOf(hand->Target())}, {"to", NameOf(hand->DragTarget())}};
    nlohmann::json picture = {{"screen", ScreenName()},
                              {"step", step},
                              {"tool", NameOf(NodeOf(GetToolCurrent()))},
                              {"tools", tools},
                              {"figureHittable", Character && Character->Hittable()},
                              {"hearts", heartProcessBar ? heartProcessBar->countHeart : 0},
                              {"fill", heartProcessBar ? heartProcessBar->Fill() : 0.f},
                              {"clockRunning", clock && clock->IsRunning()},
                              {"hand", pointing},
                              {"finished", finished_}};
    // Called last, so a screen can add entries or replace the shared ones.
    AddToPicture(picture);
    return picture;
}
