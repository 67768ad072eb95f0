#pragma once
#include <optional>
#include <string>

#include "game/foundation/Singleton.h"

// The testers' switches, set by the debug panel and read by each screen as it opens or sets up: nothing
// already on screen is refreshed. They are off for players. Plain static fields of the one service, so a
// screen reads them the same whether or not the panel or the service's node was ever loaded.
class HackManager : public Singleton<HackManager> {
public:
    static inline bool isOffUIGamePlay = false;  // HUD, care controls, clock, heart bar, results: alpha 0
    static inline bool isOffPopcorn = false;     // the HUD's snack buttons: alpha 0
    static inline bool isOffSuggest = false;     // the suggestion hand never shows
    static inline bool isChangeVelocity = false;
    static inline float velocityCar = 0;  // the drive game's car speed while isChangeVelocity is set

    // The alpha a switched-off part is drawn with.
    static float UIAlpha() { return isOffUIGamePlay ? 0.f : 1.f; }
    // A speed typed on the panel: a plain decimal number from 0 to 100 ("12", "7.5"), blanks around it
    // allowed; nothing for any other text.
    static std::optional<float> ParseSpeed(const std::string& text);
    // Every switch off.
    static void Reset();
};
