#include "game/home/CharacterManager.h"
