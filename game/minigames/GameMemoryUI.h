#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/templates/Templates.h"
#include "game/minigames/BaseMiniGameUI.h"
#include "game/minigames/StateMemoryGame.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class Card;
class Clock;
class MinigameProcessBar;
class ParticleEffect;

// The memory card game: pairs dealt face down from the seeded stream, two turned at a time, a found
// pair flies off and counts a heart; all pairs before the clock runs out win as many hearts.
class GameMemoryUI : public BaseMiniGameUI {
public:
    float timeRevive = 15;  // template setting: the offer promises 15 s
    engine::Ref<Clock> clock;
    engine::Ref<MinigameProcessBar> minigameProcessBar;
    engine::Prefab cardBlueprints;
    engine::Ref<engine::Node> CardParent;
    // The grid the cards are dealt into (template settings).
    int gridColumns = 4;
    engine::Vec2 gridCell{250, 250};
    std::vector<std::shared_ptr<engine::Sprite>> listSpriteCard;
    std::vector<engine::Ref<Card>> listCard;
    int numberCardTypes = 6;
    std::vector<engine::Ref<Card>> slotCard;
    engine::Ref<engine::Node> PosCard1, PosCard2;
    int curCardRecived = 0;
    StateMemoryGame stateMemoryGame = StateMemoryGame::Opent0Card;
    std::vector<int> listTMP;
    float val = 0;
    bool isGameStarted = false;
    engine::Ref<ParticleEffect> WinParticle;
    int cardClick = 0;
    int timeGame = 60;  // seconds on the clock: the remote setting "time_memory"

    void Init(const API::UI::InitParams& initParams) override;
    void SetUpCard();
    std::vector<int> GetListID();
    void AddSlotCard(Card* card);
    void TimeOut();
    void ReviveGame(float time);
    void StopGame() override;
    void ResumeGame() override;
    void HintCard();

    // Taps turn cards in every state but while two are compared or a wrong pair turns back, and
    // never once the game is over.
    bool AcceptsTaps() const;
    bool IsWon() const { return won_; }
    // Seconds the dial has left.
    float SecondsLeft() const;

    const std::string& ScreenName() const override;
    const char* PlayedKey() const override { return "minigamememoryplay"; }

    void Awake() override;

protected:
    bool CanPause() const override { return !won_ && !offerOpen_; }

private:
    void Win();
    bool won_ = false;
    bool offerOpen_ = false;
};
