#include "platform/StorePageProvider.h"

#include "engine/core/Log.h"
#include "platform/PlatformRequests.h"

namespace platform {

bool StorePageProvider::OpenStorePage(const std::string& url) {
    PlatformRequests::Record("storePage", "open", {{"url", url}});
    // The address may come from remote settings: only a web or store address is ever opened.
    if (!url.starts_with("https://") && !url.starts_with("market://")) {
        engine::Log::Error("Store page: '{}' is not an https:// or market:// address; not opened", url);
        return false;
    }
    return DoOpenStorePage(url);
}

}  // namespace platform
