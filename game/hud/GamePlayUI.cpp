/*
 * Runs the room's heads-up display: opening it refreshes the balances, pops the buttons in and,
 * two seconds later, decides where the tutorial hand points. Which snacks and buttons appear
 * depends on save flags and on how much furniture the room holds. Clicks and balance events are
 * wired once, while Init repeats on each opening and so holds what must be fresh. The notice dots
 * are worked out again from the save, the prices and the balances rather than remembered. Init
 * raises flags on UIManager and CharacterManager that Close lowers again.
 */
#include "game/hud/GamePlayUI.h"

#include <any>

#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/guidance/SuggestObject.h"
#include "game/home/CharacterManager.h"
#include "game/home/FurnitureManager.h"
#include "game/hud/CurrencyBar.h"
#include "game/hud/FoodObject.h"
#include "game/hud/PopIn.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/HackManager.h"
#include "game/screens/TransitionGUI.h"

using namespace engine;
using API::UI::CanvasManager;

PAWCARE_COMPONENT(GamePlayUI, "GamePlayUI") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("coinsBar", &GamePlayUI::coinsBar);
    f.Ref("heartBar", &GamePlayUI::heartBar);
    f.Ref("HomeBtn", &GamePlayUI::HomeBtn);
    f.Ref("ClubBtn", &GamePlayUI::ClubBtn);
    f.Ref("ShopBtn", &GamePlayUI::ShopBtn);
    f.Ref("MinigameBtn", &GamePlayUI::MinigameBtn);
    f.Ref("NotiClub", &GamePlayUI::NotiClub);
    f.Ref("NotiShop", &GamePlayUI::NotiShop);
    f.Ref("NotiMinigame", &GamePlayUI::NotiMinigame);
    f.Array("FoodObject", &GamePlayUI::FoodObject);
    f.Ref("SwipeScreen", &GamePlayUI::SwipeScreen);
    f.Ref("bubbleClub", &GamePlayUI::bubbleClub);
    f.Ref("bubbleShop", &GamePlayUI::bubbleShop);
    f.Ref("bubbleMinigame", &GamePlayUI::bubbleMinigame);
    f.Ref("handSwipe", &GamePlayUI::handSwipe);
}

namespace {

// Without a save manager a flag reads 0, the same as a step not done yet.
int Pref(const char* key) {
    DynamicDataManager* save = DynamicDataManager::Ins();
    return save ? save->LoadDataPrefs(key) : 0;
}

float FloatParam(const API::UI::InitParams& params, size_t index, float fallback) {
    if (index >= params.size()) return fallback;
    const std::any& a = params[index];
    if (auto* f = std::any_cast<float>(&a)) return *f;
    if (auto* d = std::any_cast<double>(&a)) return static_cast<float>(*d);
    if (auto* i = std::any_cast<int>(&a)) return static_cast<float>(*i);
    return fallback;
}

// Empty refs are skipped, so the result can be smaller than the list's size.
size_t PetCount() {
    CharacterManager* pets = CharacterManager::Ins();
    if (!pets) return 0;
    size_t n = 0;
    for (auto& ref : pets->listCharacter)
        if (ref) ++n;
    return n;
}

size_t FurnitureCount() {
    FurnitureManager* room = FurnitureManager::Ins();
    if (!room) return 0;
    size_t n = 0;
    for (auto& ref : room->ListFurniture)
        if (ref) ++n;
    return n;
}

// The dot is hidden by scale and not by SetActive. Picture reads the dots back by the same scale,
// so the two must change together.
void ShowDot(const Ref<Node>& dot, bool on) {
    if (dot) dot->SetLocalScale(on ? Vec3{1, 1, 1} : Vec3{0, 0, 0});
}

template <typename T>
Node* NodeOf(const Ref<T>& ref) {
    return ref ? ref->GetNode() : nullptr;
}

void SetImageAlpha(Image* image, float a) {
    if (image) image->SetAlpha(a);
}

// Some entry not owned yet (its key reads 0) costs no more than the balance.
template <typename Entry>
bool AnyAffordable(const std::vector<Entry>& list, CurrencyUnit unit) {
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (!save) return false;
    // With a balance of 50, an entry not owned at price 40 gives true, while an owned one at 40 or
    // one not owned at 60 does not count.
    int balance = CurrencyBalance(unit);
    for (const Entry& entry : list)
        if (save->LoadDataPrefs(entry.id) == 0 && entry.price <= balance) return true;
    return false;
}

void HideHand() {
    if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
}

void PointHandAt(Node* target) {
    if (SuggestObject* hand = SuggestObject::Ins()) hand->SuggestClick(target);
}

}  // namespace

void GamePlayUI::Init(const API::UI::InitParams& initParams) {
    if (coinsBar) coinsBar->LoadCurrency();
    if (heartBar) heartBar->LoadCurrency();
    for (auto& food : FoodObject)
        if (food) food->InitSetup();
    UIManager* hub = UIManager::Ins();
    if (hub) hub->isGamePlayUI = true;
    // Counting starts only when some pet can speak and the first swipe is done.
    if (CharacterManager* pets = CharacterManager::Ins())
        if (!pets->GetListCharacterCanSay().empty() && Pref("firstswipescreen") == 1) pets->isCounting = true;
    // The delay is the third parameter, as in the {true, true, 0.1f} that StandInScreen passes. An
    // opening with fewer parameters gets 0.1 s as well.
    ActiveButton(FloatParam(initParams, 2, 0.1f));
    // A hint left open when the app was closed comes back, so the first tutorial can always end.
    CheckSuggestSwipe();
    if (hub) {
        // One more registration per open, as the save raises them; the checks are idempotent.
        hub->NotiClub.Add(this, [this] { CheckNotiClub(); });
        hub->NotiShop.Add(this, [this] { CheckNotiShop(); });
        hub->NotiMinigame.Add(this, [this] { CheckNotiMinigame(); });
    }
    StartRoutine(WaitCheckTutorial());
    if (AudioManager* audio = AudioManager::Ins()) audio->PlayBGMusic(1);
    CheckHack();
}

// The wait lets the pop-ins finish before the hand points at a button. With a base delay of 0.1 s
// the last snack starts at 0.9 s and is full size at 1.2 s.
Routine GamePlayUI::WaitCheckTutorial() {
    co_await WaitSeconds{2.f};
    AcCheckTutorial();
}

void GamePlayUI::Awake() {
    engine::StatePicture::AddSection(
        "hud", [this] { return Picture(); }, this);
}

nlohmann::json GamePlayUI::Picture() {
    // A button still growing from scale 0 reads as not shown, even though PopIn has already made
    // it active. The limit of 0.99 leaves room for rounding, and the overshoot past 1 counts as
    // shown.
    auto shown = [](Node* n) {
        return n && n->ActiveInHierarchy() && n->LocalScale().x > 0.99f && n->LocalScale().y > 0.99f;
    };
    auto dot = [](const Ref<Node>& n) { return n && n->LocalScale().x > 0.5f; };
    nlohmann::json snacks = nlohmann::json::array();
    nlohmann::json snackButtons = nlohmann::json::array();
    // An empty slot adds false to snacks but nothing to snackButtons, so the same index can mean
    // different buttons in the two arrays.
    for (auto& food : FoodObject) {
        snacks.push_back(shown(NodeOf(food)));
        if (food) snackButtons.push_back(food->Picture());
    }
    SuggestObject* hand = SuggestObject::Ins();
    Node* pointed = hand ? hand->Target() : nullptr;
    // A count of -1 marks a bar that is not linked, which keeps it apart from a real balance of 0.
    return {{"buttons",
             {{"HomeBtn", shown(NodeOf(HomeBtn))},
              {"ClubBtn", shown(NodeOf(ClubBtn))},
              {"ShopBtn", shown(NodeOf(ShopBtn))},
              {"MinigameBtn", shown(NodeOf(MinigameBtn))}}},
            {"bars", {{"coinsBar", shown(NodeOf(coinsBar))}, {"heartBar", shown(NodeOf(heartBar))}}},
            {"counts",
             {{"coinsBar", coinsBar ? coinsBar->ShownCount() : -1},
              {"heartBar", heartBar ? heartBar->ShownCount() : -1}}},
            {"dots",
             {{"NotiClub", dot(NotiClub)}, {"NotiShop", dot(NotiShop)}, {"NotiMinigame", dot(NotiMinigame)}}},
            {"snacks", snacks},
            {"snackButtons", snackButtons},
            {"hand", pointed ? nlohmann::json(pointed->Name()) : nlohmann::json(nullptr)},
            {"swipe", SwipeScreen && SwipeScreen->ActiveInHierarchy()}};
}

void GamePlayUI::Start() {
    WireOnce();
}

// The flag keeps a repeated call from adding the handlers again, which would run each click's
// action twice.
void GamePlayUI::WireOnce() {
    if (wired_) return;
    wired_ = true;
    auto wire = [this](const Ref<Button>& button, void (GamePlayUI::*handler)()) {
        if (button) button->onClick.Add(this, [this, handler] { (this->*handler)(); });
    };
    wire(HomeBtn, &GamePlayUI::HomeBtnOnClick);
    wire(ClubBtn, &GamePlayUI::ClubBtnOnClick);
    wire(ShopBtn, &GamePlayUI::ShopBtnOnClick);
    wire(MinigameBtn, &GamePlayUI::MinigameBtnOnClick);
    if (DynamicDataManager* save = DynamicDataManager::Ins()) {
        save->OnNumCoinChange.Add(this, [this] {
            if (coinsBar) coinsBar->LoadCurrency();
        });
        save->OnNumHeartChange.Add(this, [this] {
            if (heartBar) heartBar->LoadCurrency();
        });
    }
    if (UIManager* hub = UIManager::Ins()) {
        // Other screens reach the bars through the hub: MoreCurrencyPopup pays its reward into
        // CoinsBar or HeartBar. Publishing them belongs with the wiring because the refs stay the
        // same between openings.
        hub->CoinsBarGamePlay = NodeOf(coinsBar);
        hub->HeartBarGamePlay = NodeOf(heartBar);
        hub->CoinsBar = coinsBar;
        hub->HeartBar = heartBar;
        hub->AcCheckSwipe.Add(this, [this] { CheckSuggestSwipe(); });
        // Slots 1 and 2 pop in 0.7 s and 0.8 s after the event without a look at the save. Slot 0
        // is left out because AcCheckTutorial brings it in earlier, as the first snack.
        hub->AcTutorialMinigame.Add(this, [this] {
            for (size_t i : {size_t{1}, size_t{2}})
                if (i < FoodObject.size()) PopIn(NodeOf(FoodObject[i]), i == 1 ? 0.7f : 0.8f);
        });
    }
}

// What depends on progress is hidden first, since a reopened HUD may still show it from last time.
// PopIn then activates only what the save allows. With d at 0.1 the club starts at 0.2 s, the shop
// at 0.3 s, the mini-game button at 0.4 s, the coins at 0.5 s and the hearts at 0.6 s.
void GamePlayUI::ActiveButton(float d) {
    if (Node* n = NodeOf(MinigameBtn)) n->SetActive(false);
    for (auto& food : FoodObject)
        if (Node* n = NodeOf(food)) n->SetActive(false);
    PopIn(NodeOf(ClubBtn), d + 0.1f);
    PopIn(NodeOf(ShopBtn), d + 0.2f);
    PopIn(NodeOf(coinsBar), d + 0.4f);
    PopIn(NodeOf(heartBar), d + 0.5f);
    bool swiped = Pref("firstswipescreen") == 1;
    if (FurnitureCount() > 1 && swiped) PopIn(NodeOf(MinigameBtn), d + 0.3f);
    if (swiped && Pref("firsteatpopcorn") == 1) {
        const float delays[] = {0.6f, 0.7f, 0.8f};
        // The loop stops at three because there are three delays; a fourth snack in the list would
        // stay hidden here.
        for (size_t i = 0; i < 3 && i < FoodObject.size(); ++i) PopIn(NodeOf(FoodObject[i]), d + delays[i]);
    }
}

void GamePlayUI::ControlNotiClub(bool turnOn) {
    ShowDot(NotiClub, turnOn);
}
void GamePlayUI::ControlNotiShop(bool turnOn) {
    ShowDot(NotiShop, turnOn);
}
void GamePlayUI::ControlNotiMinigame(bool turnOn) {
    ShowDot(NotiMinigame, turnOn);
}

// The result shown on the dot is also returned, so AcCheckTutorial can use the check as a
// condition and refresh the dot in the same step. Without static data the dot goes off.
bool GamePlayUI::CheckNotiShop() {
    StaticDataManager* data = StaticDataManager::Ins();
    bool on = data && AnyAffordable(data->furnitureData.listFurniture, CurrencyUnit::coins);
    ControlNotiShop(on);
    return on;
}

bool GamePlayUI::CheckNotiClub() {
    StaticDataManager* data = StaticDataManager::Ins();
    bool on = data && AnyAffordable(data->petData.listPet, CurrencyUnit::heart);
    ControlNotiClub(on);
    return on;
}

bool GamePlayUI::CheckNotiMinigame() {
    // The second half matters only once the memory flag is set. With that flag at 1, the dot needs
    // "5.Mirin" at 1 and the drive flag still at 0; with "5.Mirin" at 0 it is off whatever the
    // drive flag says.
    bool on = Pref("minigamememoryplay") == 0 || (Pref("5.Mirin") == 1 && Pref("minigamedriveplay") == 0);
    ControlNotiMinigame(on);
    return on;
}

// The rules are tried in order and the first match wins, so the hand gets at most one target. With
// one pet and one piece of furniture, an affordable pet sends it to the club; if no pet is
// affordable but some furniture is, it goes to the shop.
void GamePlayUI::AcCheckTutorial() {
    size_t pets = PetCount();
    size_t furniture = FurnitureCount();
    // This is separate from the hand's rules: the call is made on each check until the eating flag
    // is set, whichever button is pointed at afterwards.
    if (pets >= 1 && Pref("firstcompleteeatui") == 0)
        if (CharacterManager* manager = CharacterManager::Ins()) manager->CallSpeakCharacter();
    // Each rule's dot check runs only when the counts before it match.
    if (pets <= 1 && CheckNotiClub()) {
        PointHandAt(NodeOf(ClubBtn));
    } else if (furniture <= 1 && CheckNotiShop()) {
        PointHandAt(NodeOf(ShopBtn));
    } else if (pets >= 3 && Pref("firstopentminigameui") == 0 && Pref("firstswipescreen") == 1 &&
               CheckNotiMinigame()) {
        PointHandAt(NodeOf(MinigameBtn));
    } else {
        // With nothing to point at, the first snack appears if the swipe is done but no popcorn
        // was eaten yet. The three checks then bring every dot up to date, including those the
        // conditions above passed over.
        if (Pref("firstswipescreen") == 1 && Pref("firsteatpopcorn") == 0 && !FoodObject.empty())
            PopIn(NodeOf(FoodObject[0]), 0.6f);
        CheckNotiMinigame();
        CheckNotiClub();
        CheckNotiShop();
    }
}

void GamePlayUI::CheckSuggestSwipe() {
    if (!SwipeScreen) return;
    // Hiding comes first, so a call made after the swipe flag is set takes the hint away. It shows
    // only with exactly two pieces of furniture; with one or three it stays hidden even if the
    // flag is not set.
    SwipeScreen->SetActive(false);
    if (FurnitureCount() != 2 || Pref("firstswipescreen") == 1) return;
    // In front of the buttons, so the child's first touch lands on the hint.
    SwipeScreen->SetAsLastSibling();
    SwipeScreen->SetActive(true);
}

void GamePlayUI::CheckHack() {
    // Alpha is written in both cases, so a switch turned off again brings the pictures back to 1
    // at the next call.
    float a = HackManager::isOffUIGamePlay ? 0.f : 1.f;
    if (coinsBar) coinsBar->FadeAll(a);
    if (heartBar) heartBar->FadeAll(a);
    // A button's picture is its target graphic when it has one (its own image may be a bare touch area).
    for (const Ref<Button>* button : {&HomeBtn, &ClubBtn, &ShopBtn, &MinigameBtn}) {
        if (!*button) continue;
        Graphic* picture = (*button)->targetGraphic.Get();
        if (!picture) picture = (*button)->GetNode()->GetComponent<Image>();
        if (picture) picture->SetAlpha(a);
    }
    for (const Ref<Image>* bubble : {&bubbleClub, &bubbleShop, &bubbleMinigame})
        SetImageAlpha(bubble->Get(), a);
    float snack = HackManager::isOffPopcorn ? 0.f : 1.f;
    for (auto& food : FoodObject) {
        if (!food) continue;
        SetImageAlpha(food->GetNode()->GetComponent<Image>(), snack);
        // The badge's picture is taken from its first child, so a badge without children is left
        // alone.
        if (Node* badge = food->adsObject.Get())
            if (badge->ChildCount() > 0) SetImageAlpha(badge->Child(0)->GetComponent<Image>(), snack);
    }
}

void GamePlayUI::HomeBtnOnClick() {
    Ref<GamePlayUI> self = this;
    // The step may run later, behind the curtain, so the ref is tested again then. If the HUD is
    // gone, only the closing is skipped and the home screen still opens.
    auto step = [self] {
        CanvasManager* canvas = CanvasManager::Ins();
        if (!canvas) return;
        if (self) canvas->CloseUI(self.Get());
        canvas->OpenUI(StaticClass::HomeUI, {}, 99, true);
    };
    if (TransitionGUI* curtain = TransitionGUI::Ins())
        curtain->ShowTransition(step);
    else
        step();
}

// The club opens over the HUD, which stays open; the shop and the mini-game screen close the HUD
// first.
void GamePlayUI::ClubBtnOnClick() {
    HideHand();
    if (CanvasManager* canvas = CanvasManager::Ins()) canvas->OpenUI(StaticClass::ClubPopup, {}, 99, true);
}

void GamePlayUI::ShopBtnOnClick() {
    CanvasManager* canvas = CanvasManager::Ins();
    if (canvas) canvas->CloseUI(this);
    HideHand();
    if (canvas) canvas->OpenUI(StaticClass::ShopUI, {0}, 99, true);
}

void GamePlayUI::MinigameBtnOnClick() {
    CanvasManager* canvas = CanvasManager::Ins();
    if (canvas) canvas->CloseUI(this);
    HideHand();
    if (canvas) canvas->OpenUI(StaticClass::MiniGameUI, {}, 99, true);
}

void GamePlayUI::Close() {
    BaseUIMenu::Close();
    HideHand();
    if (UIManager* hub = UIManager::Ins()) hub->isGamePlayUI = false;
    // Cleared even if Init never set it, so no count goes on while the HUD is closed.
    if (CharacterManager* pets = CharacterManager::Ins()) pets->isCounting = false;
}
