#pragma once
#include "platform/StorePageProvider.h"

namespace platform {

// Opens the page in the desktop's browser; headless runs only log it.
class DesktopStorePage : public StorePageProvider {
protected:
    bool DoOpenStorePage(const std::string& url) override;
};

}  // namespace platform
