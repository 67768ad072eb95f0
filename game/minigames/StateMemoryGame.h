#pragma once

// The memory board: nothing turned (or a pair just settled), one card up, two being compared, a wrong
// pair turning back, a right pair flying away.
enum class StateMemoryGame { Opent0Card = 0, Opent1Card = 1, Opent2Card = 2, CloseCard = 3, RecivedCard = 4 };
