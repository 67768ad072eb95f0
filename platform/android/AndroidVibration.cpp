// The phone's vibrator, through SDL's haptic device (SDL exposes the vibrator as the first one). Built
// for Android in place of desktop/DesktopVibration.cpp.
#include <SDL.h>

#include "platform/VibrationProvider.h"

namespace platform {
namespace {

class AndroidVibration : public VibrationProvider {
public:
    ~AndroidVibration() override {
        if (haptic_) SDL_HapticClose(haptic_);
    }

protected:
    void DoVibrate(int milliseconds) override {
        if (SDL_Haptic* h = Vibrator()) SDL_HapticRumblePlay(h, 0.5f, static_cast<Uint32>(milliseconds));
    }

private:
    SDL_Haptic* Vibrator() {
        if (triedOpen_) return haptic_;
        triedOpen_ = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() < 1) return nullptr;
        haptic_ = SDL_HapticOpen(0);
        if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
            SDL_HapticClose(haptic_);
            haptic_ = nullptr;
        }
        return haptic_;
    }

    SDL_Haptic* haptic_ = nullptr;
    bool triedOpen_ = false;
};

}  // namespace

std::unique_ptr<VibrationProvider> VibrationProvider::MakeDefault() {
    return std::make_unique<AndroidVibration>();
}

}  // namespace platform
