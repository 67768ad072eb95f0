#pragma once
#include "Dsp.h"

// The game's sound effects, addressed by the index the game plays them by.
namespace synth {

constexpr int kEffectCount = 48;
constexpr double kEffectPeakDb = -3.0;

// Short description of effect `index` (what it sounds like), for logs and test messages.
const char* EffectName(int index);

// Renders effect `index` (0 .. kEffectCount - 1), finished and normalised. Out-of-range gives silence.
Samples RenderEffect(int index);

}  // namespace synth
