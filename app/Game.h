#pragma once
#include "app/CommandLine.h"

namespace pawcare {

// Sets up the log, the random source and the engine, then runs the game until it ends.
int RunGame(const Options& options);

}  // namespace pawcare
