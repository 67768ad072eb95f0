/*
 * Puts a multiplication in front of the parents' settings. Init draws the factors and empties the
 * entry, then DigitClick collects keys and judges the answer at the second one, without a confirm
 * key. Either result closes the check before the settings can open.
 */
#include "game/screens/ParentGate.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/CanvasManager.h"

using namespace engine;

PAWCARE_COMPONENT(ParentGate, "ParentGate") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("Question", &ParentGate::Question);
    f.Ref("Answer", &ParentGate::Answer);
    f.Ref("CloseBtn", &ParentGate::CloseBtn);
    f.Array("Digits", &ParentGate::Digits);
}

void ParentGate::Start() {
    if (wired_) return;
    wired_ = true;
    if (CloseBtn) CloseBtn->onClick.Add(this, [this] { Close(); });
    // A key's position in Digits is the digit it types, so the list's order matters.
    for (size_t i = 0; i < Digits.size(); ++i)
        if (Digits[i]) Digits[i]->onClick.Add(this, [this, i] { DigitClick(static_cast<int>(i)); });
}

void ParentGate::Init(const API::UI::InitParams&) {
    // Answers of two digits, 12 to 81, drawn apart from the game's own draws: a seeded run asks the
    // same questions whatever was played before.
    static std::mt19937 draws(static_cast<std::mt19937::result_type>(Random::CurrentSeed()));
    // DigitClick waits for two digits, so the ranges must keep every product at two: 3 x 4 = 12 is
    // the least and 9 x 9 = 81 the most.
    a_ = std::uniform_int_distribution<int>(3, 9)(draws);
    b_ = std::uniform_int_distribution<int>(4, 9)(draws);
    typed_.clear();
    if (Question) Question->text = std::to_string(a_) + " x " + std::to_string(b_) + " = ?";
    if (Answer) Answer->text.clear();
}

void ParentGate::DigitClick(int digit) {
    // After the second digit more keys are ignored until Init empties typed_.
    if (typed_.size() >= 2 || digit < 0 || digit > 9) return;
    typed_ += static_cast<char>('0' + digit);
    if (Answer) Answer->text = typed_;
    if (typed_.size() < 2) return;
    // For 7 x 8 the keys 5 and 6 make "56", which matches 56. Only digits get into typed_, so stoi
    // cannot throw here.
    bool right = std::stoi(typed_) == Expected();
    Close();
    if (!right) return;
    Log::Info("Parents' settings opened");
    if (auto* canvas = API::UI::CanvasManager::Ins()) canvas->OpenUI(StaticClass::ParentsPanel, {}, 99, true);
}
