/*
 * Hands a store page's address to the system through SDL and reports whether that worked. A
 * headless run counts as a success, so the caller's path stays the same without a browser.
 */
#include "platform/desktop/DesktopStorePage.h"

#include <SDL.h>

#include "engine/app/Application.h"
#include "engine/core/Log.h"

namespace platform {

std::unique_ptr<StorePageProvider> StorePageProvider::MakeDefault() {
    return std::make_unique<DesktopStorePage>();
}

bool DesktopStorePage::DoOpenStorePage(const std::string& url) {
    if (engine::Application::Headless()) {
        engine::Log::Info("Store page {} (headless: not opened)", url);
        return true;
    }
    // SDL returns 0 on success and a negative number on failure.
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::Error("Store page {} could not be opened: {}", url, SDL_GetError());
        return false;
    }
    engine::Log::Info("Store page {} opened", url);
    return true;
}

}  // namespace platform
