#pragma once
#include "game/home/Furniture.h"

// A decoration: it pops in and glows like the rest, and takes no pet.
class Decor : public Furniture {};
