/*
 * Runs the memory card board from deal to result. Init pops in the controls, has SetUpCard deal
 * shuffled pairs, then gives the clock and the progress bar the remote time. Turned cards come in
 * through AddSlotCard, which starts the clock on the first one, compares two at a time and either
 * claims the pair or turns it back. Play leaves that loop through Win or TimeOut, and the revive
 * offer leads back into it with extra seconds. stateMemoryGame, won_ and offerOpen_ together
 * decide whether taps count, so each path that changes them has to leave them consistent.
 */
#include "game/minigames/GameMemoryUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/StaticClass.h"
#include "game/home/ParticleEffect.h"
#include "game/minigames/Card.h"
#include "game/minigames/MinigameProcessBar.h"
#include "game/minigames/TypeAdsMiniGame.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/Clock.h"
#include "game/services/AdsManager.h"
#include "game/services/RemoteConfigData.h"

using namespace engine;
using API::UI::CanvasManager;

PAWCARE_ENUM(StateMemoryGame, {"Opent0Card", StateMemoryGame::Opent0Card},
             {"Opent1Card", StateMemoryGame::Opent1Card}, {"Opent2Card", StateMemoryGame::Opent2Card},
             {"CloseCard", StateMemoryGame::CloseCard}, {"RecivedCard", StateMemoryGame::RecivedCard});

PAWCARE_COMPONENT(GameMemoryUI, "GameMemoryUI") {
    f.template Base<BaseMiniGameUI>();
    f.Field("timeRevive", &GameMemoryUI::timeRevive);
    f.Ref("clock", &GameMemoryUI::clock);
    f.Ref("minigameProcessBar", &GameMemoryUI::minigameProcessBar);
    f.Field("cardBlueprints", &GameMemoryUI::cardBlueprints);
    f.Ref("CardParent", &GameMemoryUI::CardParent);
    f.Field("gridColumns", &GameMemoryUI::gridColumns);
    f.Field("gridCell", &GameMemoryUI::gridCell);
    // A card's id is its picture's position in this array, so the array's length also limits how
    // many different pairs can be dealt.
    f.Array("listSpriteCard", &GameMemoryUI::listSpriteCard);
    f.Field("numberCardTypes", &GameMemoryUI::numberCardTypes);
    f.Ref("PosCard1", &GameMemoryUI::PosCard1);
    f.Ref("PosCard2", &GameMemoryUI::PosCard2);
    f.Ref("WinParticle", &GameMemoryUI::WinParticle);
}

namespace {

void PlaySfx(int index) {
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(index);
}

// Takes a uniformly drawn element out of `from`.
int DrawOne(std::vector<int>& from) {
    // `from` must not be empty. Erasing the drawn element is what makes repeated calls draw
    // without replacement.
    int i = Random::Range(0, static_cast<int>(from.size()));
    int v = from[static_cast<size_t>(i)];
    from.erase(from.begin() + i);
    return v;
}

const char* StatusName(StatusCard s) {
    switch (s) {
        case StatusCard::FaceDown:
            return "FaceDown";
        case StatusCard::FaceUp:
            return "FaceUp";
        case StatusCard::Received:
            return "Received";
    }
    return "";
}

const char* StateName(StateMemoryGame s) {
    // Indexed by the enum's numeric value, so the names must stay in the order in which
    // StateMemoryGame declares its states.
    static const char* kNames[] = {"Opent0Card", "Opent1Card", "Opent2Card", "CloseCard", "RecivedCard"};
    return kNames[static_cast<int>(s)];
}

}  // namespace

// Registers a callback that reads the live board whenever a picture is taken, so the values are
// current and not those of Awake. The section is tied to this object.
void GameMemoryUI::Awake() {
    // The board as a child sees it, so a script can find the pairs.
    StatePicture::AddSection(
        "memory",
        [this] {
            nlohmann::json cards = nlohmann::json::array();
            for (auto& c : listCard)
                if (c)
                    cards.push_back({{"name", c->GetNode()->Name()},
                                     {"id", c->idCard},
                                     {"status", StatusName(c->status)}});
            return nlohmann::json{{"state", StateName(stateMemoryGame)},
                                  {"started", isGameStarted},
                                  {"clock", SecondsLeft()},
                                  {"pairs", curCardRecived},
                                  {"pairsTotal", static_cast<int>(listCard.size() / 2)},
                                  {"cardClick", cardClick},
                                  {"won", won_},
                                  {"cards", cards}};
        },
        this);
}

const std::string& GameMemoryUI::ScreenName() const {
    return StaticClass::GameMemoryUI;
}

void GameMemoryUI::Init(const API::UI::InitParams& initParams) {
    BaseMiniGameUI::Init(initParams);
    // The order here is the order of appearance: clock at 1.5 s, progress bar at 1.7 s, pause
    // button at 1.9 s. The delay grows even for a missing control, so the others keep their times.
    Node* pops[] = {clock ? clock->GetNode() : nullptr,
                    minigameProcessBar ? minigameProcessBar->GetNode() : nullptr,
                    PauseBtn ? PauseBtn->GetNode() : nullptr};
    float delay = 1.5f;
    for (Node* n : pops) {
        if (n) {
            // Hidden by zero scale and not by deactivation; z stays 1 because only the flat size
            // has to vanish.
            n->SetLocalScale({0, 0, 1});
            DOScale(n, 1.f, 0.5f).SetEase(Ease::OutBack).SetDelay(delay);
        }
        delay += 0.2f;
    }
    SetUpCard();
    timeGame = RemoteConfigData::TIME_MEMORY();
    if (clock) clock->Setup(static_cast<float>(timeGame));
    if (minigameProcessBar) minigameProcessBar->SetupTime(static_cast<float>(timeGame));
    CheckHack();
    cardClick = 0;
}

// Returns the picture ids in dealing order, each chosen id exactly twice. With 6 pairs and 10
// pictures it draws 6 different ids, adds the same 6 again, then shuffles the 12 by drawing them
// all out.
std::vector<int> GameMemoryUI::GetListID() {
    int pictures = static_cast<int>(listSpriteCard.size());
    int pairs = numberCardTypes;
    if (pairs > pictures) {
        Log::Error("GameMemoryUI: {} pairs asked for, only {} pictures; dealing {}", pairs, pictures,
                   pictures);
        // More pairs than pictures would make DrawOne draw from an empty list.
        pairs = pictures;
    }
    std::vector<int> all;
    for (int i = 0; i < pictures; ++i) all.push_back(i);
    std::vector<int> chosen;
    for (int i = 0; i < pairs; ++i) chosen.push_back(DrawOne(all));
    // The copy is needed because chosen grows while its ids are being drawn a second time.
    std::vector<int> copy = chosen;
    while (!copy.empty()) chosen.push_back(DrawOne(copy));
    // Without this last pass the first half of the deal would hold one card of each pair and the
    // second half its partners.
    std::vector<int> deal;
    while (!chosen.empty()) deal.push_back(DrawOne(chosen));
    return deal;
}

void GameMemoryUI::SetUpCard() {
    listTMP = GetListID();
    // Replaced by the number of pairs really dealt, since AddSlotCard uses it both for the
    // progress share and for the win check.
    numberCardTypes = static_cast<int>(listTMP.size() / 2);
    listCard.clear();
    int columns = std::max(1, gridColumns);
    int count = static_cast<int>(listTMP.size());
    // Rounds up, so a partly filled last row still counts: 10 cards in 4 columns make (10 + 3) / 4
    // = 3 rows.
    int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        Node* node = cardBlueprints.Instantiate(CardParent ? CardParent.Get() : GetNode());
        Card* card = node ? node->GetComponent<Card>() : nullptr;
        if (!card) {
            Log::Error("GameMemoryUI: the card template '{}' made no card", cardBlueprints.path);
            if (node) Node::Destroy(node);
            continue;
        }
        node->SetName("Card" + std::to_string(i));
        // The grid: rows from the top, centred on the board.
        int col = i % columns, row = i / columns;
        // A short last row is centred by its own card count. With 10 cards in 4 columns and cells
        // 250 wide, the last row holds 2 cards at x = -125 and 125, while a full row runs from
        // -375 to 375.
        int inRow = std::min(columns, count - row * columns);
        float x = (static_cast<float>(col) - (static_cast<float>(inRow) - 1) / 2) * gridCell.x;
        // Row 0 gets the highest y: three rows with 250 high cells lie at 250, 0 and -250.
        float y = ((static_cast<float>(rows) - 1) / 2 - static_cast<float>(row)) * gridCell.y;
        if (auto* rect = node->GetComponent<RectTransform>())
            rect->anchoredPosition = {x, y};
        else
            node->SetLocalPosition({x, y, 0});
        size_t id = static_cast<size_t>(listTMP[static_cast<size_t>(i)]);
        card->InitSetup(static_cast<int>(id), listSpriteCard[id], this);
        listCard.emplace_back(card);
    }
    curCardRecived = 0;
    stateMemoryGame = StateMemoryGame::Opent0Card;
    HintCard();
}

// Hints one random pair. The picked card matches its own id, so the loop reaches both it and its
// partner. SetUpCard calls this last, when the whole board exists.
void GameMemoryUI::HintCard() {
    if (listCard.empty()) return;
    auto& pick = listCard[static_cast<size_t>(Random::Range(0, static_cast<int>(listCard.size())))];
    if (!pick) return;
    for (auto& c : listCard)
        if (c && c->idCard == pick->idCard) c->Hint();
}

// RecivedCard is deliberately absent from the refused states: the next card may be turned while a
// found pair is still flying off.
bool GameMemoryUI::AcceptsTaps() const {
    return !won_ && !offerOpen_ && stateMemoryGame != StateMemoryGame::Opent2Card &&
           stateMemoryGame != StateMemoryGame::CloseCard;
}

float GameMemoryUI::SecondsLeft() const {
    if (!clock) return 0;
    if (!isGameStarted) return clock->timeCount;
    // The dial fills as time passes, so the unfilled share is what remains: 60 s at a fill of 0.25
    // leaves 45 s. Before the first card is turned the full time is reported.
    float fillAmount = clock->InsideImage ? clock->InsideImage->fillAmount : 0.f;
    return std::max(0.f, clock->timeCount * (1 - fillAmount));
}

// Takes a card that has been turned up. The size of slotCard, not the state, tells whether it is
// the first or the second of a pair.
void GameMemoryUI::AddSlotCard(Card* card) {
    if (!card || won_) return;
    if (!isGameStarted) {
        isGameStarted = true;
        if (clock) clock->PlayClockMinigame([this] { TimeOut(); });
    }
    cardClick += 1;
    // The count runs over the whole game, so from the third turned card on each further one asks
    // for an interstitial.
    if (cardClick > 2)
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
    slotCard.emplace_back(card);
    if (slotCard.size() == 1) {
        stateMemoryGame = StateMemoryGame::Opent1Card;
        return;
    }
    stateMemoryGame = StateMemoryGame::Opent2Card;
    Card* a = slotCard[0].Get();
    Card* b = slotCard[1].Get();
    // Emptied before the outcome is handled, so the next turned card starts a new pair whatever
    // the animations are doing.
    slotCard.clear();
    // A Ref can come back empty when its card is gone; the attempt is then dropped and the board
    // returns to its idle state.
    if (!a || !b) {
        stateMemoryGame = StateMemoryGame::Opent0Card;
        return;
    }
    // Handed to both cards as their completion callback. It only sets the idle state, so running
    // it twice does no harm.
    auto settle = [this] { stateMemoryGame = StateMemoryGame::Opent0Card; };
    if (a->idCard == b->idCard) {
        stateMemoryGame = StateMemoryGame::RecivedCard;
        a->ClaimCard(PosCard1.Get(), settle);
        b->ClaimCard(PosCard2.Get(), settle);
        curCardRecived += 1;
        // Share of pairs found, for example 3 of 6 gives 0.5. It is kept in a member because
        // TimeOut passes the same value to the offer.
        val = numberCardTypes > 0 ? static_cast<float>(curCardRecived) / static_cast<float>(numberCardTypes)
                                  : 1.f;
        if (minigameProcessBar) {
            minigameProcessBar->ChangeValue(val);
            minigameProcessBar->ChangeTextHeart(curCardRecived);
        }
        if (curCardRecived == numberCardTypes) Win();
        PlaySfx(6);
    } else {
        stateMemoryGame = StateMemoryGame::CloseCard;
        a->ChangeState(StatusCard::FaceDown, settle);
        b->ChangeState(StatusCard::FaceDown, settle);
    }
}

// won_ goes up first: from then on taps, pausing, TimeOut and ResumeGame are all shut out. The
// pairs found are passed to the completion popup.
void GameMemoryUI::Win() {
    won_ = true;
    if (WinParticle) WinParticle->PlayEffect();
    PlaySfx(42);
    if (clock) clock->PauseClock();
    if (CanvasManager* canvas = CanvasManager::Ins())
        canvas->OpenUI(StaticClass::CompletePopup, {curCardRecived}, 99, true);
}

void GameMemoryUI::TimeOut() {
    if (won_ || curCardRecived >= numberCardTypes) return;
    // The last pair is already turning up: the game is won when it lands, not lost.
    int down = 0;
    // Counts the cards still lying face down; received and face-up cards do not count. At zero
    // there is nothing left to turn, so no offer is made.
    for (auto& c : listCard)
        if (c && c->status == StatusCard::FaceDown) ++down;
    if (down == 0) return;
    // Set before the offer opens, so taps and pausing are refused until ReviveGame clears it.
    offerOpen_ = true;
    OpenOffer(
        TypeAdsMiniGame::TimeOut, val, curCardRecived, [this] { ReviveGame(timeRevive); },
        "memory_click_timeout");
    LogEvent("memory_timeout");
}

// Restarts the clock with the extra time and the same TimeOut callback, so running out again can
// bring up the offer again. Found pairs and progress stay as they were.
void GameMemoryUI::ReviveGame(float time) {
    offerOpen_ = false;
    if (clock) clock->PlayClockCustom(time, [this] { TimeOut(); });
}

void GameMemoryUI::StopGame() {
    if (clock) clock->PauseClock();
}

void GameMemoryUI::ResumeGame() {
    // Win has paused the clock for good, so a resume arriving afterwards must not set it going
    // again.
    if (clock && !won_) clock->ResumeClock();
}
