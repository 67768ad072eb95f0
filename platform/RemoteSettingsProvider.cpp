/*
 * Records each settings fetch, then hands the callback on to the build's own DoFetch.
 */
#include "platform/RemoteSettingsProvider.h"

#include "platform/PlatformRequests.h"

namespace platform {

void RemoteSettingsProvider::Fetch(Fetched fetched) {
    PlatformRequests::Record("remoteSettings", "fetch");
    DoFetch(std::move(fetched));
}

}  // namespace platform
