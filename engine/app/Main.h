#pragma once

// Included by the file that defines the program's main. On Android, SDL's activity starts the game
// through SDL_main, which SDL's header makes of our main; on the desktop this is empty.
#if defined(__ANDROID__)
#include <SDL_main.h>
#endif
