#pragma once
#include "game/home/ActivityPiece.h"

// Something an activity's item acts on (a star to hold the hand over, a spot to rub clean).
class TargetItem : public ActivityPiece {};
