#pragma once
#include "engine/core/Component.h"

// Marks a flying icon of a currency bar.
class EffectCurrencyUI : public engine::Component {};
