/*
 * Gives each advert request the same two steps: note it under the "ads" service, then call the
 * matching virtual Do method. With the note written first, any request the implementation records
 * while it runs lands after it in the journal.
 */
#include "platform/AdNetworkProvider.h"

#include "platform/PlatformRequests.h"

namespace platform {

const char* AdFormatName(AdFormat format) {
    // Leaving out a default case lets the compiler warn when a new format has no name here.
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::MRec:
            return "mrec";
        case AdFormat::AppOpen:
            return "appOpen";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "unknown";
}

void AdNetworkProvider::Initialize(std::function<void()> initialized) {
    PlatformRequests::Record("ads", "initialize");
    DoInitialize(std::move(initialized));
}

void AdNetworkProvider::Load(AdFormat format, const std::string& adUnit) {
    PlatformRequests::Record("ads", "load", {{"format", AdFormatName(format)}, {"adUnit", adUnit}});
    DoLoad(format, adUnit);
}

void AdNetworkProvider::Show(AdFormat format, const std::string& placement) {
    PlatformRequests::Record("ads", "show", {{"format", AdFormatName(format)}, {"placement", placement}});
    DoShow(format, placement);
}

void AdNetworkProvider::Hide(AdFormat format) {
    PlatformRequests::Record("ads", "hide", {{"format", AdFormatName(format)}});
    DoHide(format);
}

}  // namespace platform
