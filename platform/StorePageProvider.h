#pragma once
#include <memory>
#include <string>

#include "platform/Provider.h"

namespace platform {

// The app's page in the store.
class StorePageProvider : public Provider<StorePageProvider> {
public:
    static std::unique_ptr<StorePageProvider> MakeDefault();

    // Records the request, then opens `url` (https:// or market:// only: anything else is refused and
    // logged). False when the page could not be opened.
    bool OpenStorePage(const std::string& url);

protected:
    virtual bool DoOpenStorePage(const std::string& url) = 0;
};

}  // namespace platform
