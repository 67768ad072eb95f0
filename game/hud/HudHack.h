#pragma once

// The testers' switches for clean screen recordings, read by the HUD and its reward icons. The debug
// panel sets them; they are off for players.
struct HudHack {
    static inline bool isOffUIGamePlay = false;  // buttons, bubbles and bars drawn fully transparent
    static inline bool isOffPopcorn = false;     // snack buttons drawn fully transparent
};
