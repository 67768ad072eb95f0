/*
 * Buzzes the phone through SDL's haptic device, which is opened on the first call and kept from
 * then on; without a device it logs that once and otherwise does nothing.
 */
#include "platform/Vibration.h"

#include "engine/core/Log.h"

#if defined(__ANDROID__)
#include <SDL.h>
#endif

namespace platform {
namespace {

bool g_told = false;

#if defined(__ANDROID__)
SDL_Haptic* g_haptic = nullptr;
bool g_triedOpen = false;

// SDL exposes the phone's vibrator as the first haptic device.
SDL_Haptic* Vibrator() {
    if (g_triedOpen) return g_haptic;
    // Set before the attempt, so a failed open is not tried again on each vibration: later calls
    // get the null handle straight back.
    g_triedOpen = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() < 1) return nullptr;
    g_haptic = SDL_HapticOpen(0);
    if (g_haptic && SDL_HapticRumbleInit(g_haptic) != 0) {
        SDL_HapticClose(g_haptic);
        g_haptic = nullptr;
    }
    return g_haptic;
}
#endif

}  // namespace

void Vibration::Vibrate() {
#if defined(__ANDROID__)
    if (SDL_Haptic* h = Vibrator()) {
        SDL_HapticRumblePlay(h, 0.5f, 80);
        return;
    }
#endif
    if (g_told) return;
    g_told = true;
    engine::Log::Info("Vibration: this device has no vibrator; vibrations are skipped");
}

}  // namespace platform
