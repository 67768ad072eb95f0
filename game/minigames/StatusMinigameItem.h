#pragma once

// A mini-game card: playable, locked until its pet is owned, or resting after a play.
enum class StatusMinigameItem { opened = 0, closed = 1, cooldown = 2 };
