#include "game/foundation/UIManager.h"

// UIManager has no behaviour; this file keeps the one-pair-per-class layout.
