#include "platform/desktop/DesktopAdNetwork.h"

#include "engine/core/Log.h"
#include "platform/Deliveries.h"
#include "platform/Reachability.h"
#include "platform/desktop/HouseAdverts.h"

namespace platform {

std::unique_ptr<AdNetworkProvider> AdNetworkProvider::MakeDefault() {
    return std::make_unique<DesktopAdNetwork>();
}

void DesktopAdNetwork::Answer(double delay, std::function<void(DesktopAdNetwork&)> answer) {
    std::weak_ptr<DesktopAdNetwork*> self = self_;
    Deliveries::Post(delay, [self, answer = std::move(answer)] {
        if (auto p = self.lock()) answer(**p);
    });
}

void DesktopAdNetwork::Send(AdFormat format, AdEvent::Kind kind, int errorCode) const {
    AdEvent e;
    e.format = format;
    e.kind = kind;
    e.errorCode = errorCode;
    if (kind == AdEvent::Kind::RevenuePaid) {
        auto unit = adUnits_.find(format);
        e.revenue = {kSdk, "House", unit == adUnits_.end() ? "" : unit->second, AdFormatName(format),
                     0.0,  "USD"};
    }
    Raise(e);
}

bool DesktopAdNetwork::IsReady(AdFormat format) const {
    auto it = slots_.find(format);
    return it != slots_.end() && it->second == Slot::Ready;
}

void DesktopAdNetwork::DoInitialize(std::function<void()> initialized) {
    Answer(initSeconds, [initialized = std::move(initialized)](DesktopAdNetwork&) {
        engine::Log::Info("Ad network: up (house adverts)");
        if (initialized) initialized();
    });
}

void DesktopAdNetwork::DoLoad(AdFormat format, const std::string& adUnit) {
    Slot& slot = slots_[format];
    if (slot == Slot::Loading || slot == Slot::Showing) return;  // one advert per format at a time
    slot = Slot::Loading;
    adUnits_[format] = adUnit;
    Answer(loadSeconds, [format](DesktopAdNetwork& n) {
        int error = 0;
        if (!Reachability::IsOnline())
            error = kErrorNoNetwork;
        else if (std::uniform_real_distribution<double>(0, 1)(n.draws_) >= n.fillRate)
            error = kErrorNoFill;
        n.slots_[format] = error ? Slot::Empty : Slot::Ready;
        n.Send(format, error ? AdEvent::Kind::LoadFailed : AdEvent::Kind::Loaded, error);
    });
}

void DesktopAdNetwork::DoShow(AdFormat format, const std::string&) {
    bool staysOnScreen = format == AdFormat::Banner || format == AdFormat::MRec;
    if (staysOnScreen && slots_[format] == Slot::Showing) return;
    if (!IsReady(format)) {
        Answer(0, [format](DesktopAdNetwork& n) {
            n.Send(format, AdEvent::Kind::DisplayFailed, kErrorNotReady);
        });
        return;
    }
    slots_[format] = Slot::Showing;
    Answer(0, [format](DesktopAdNetwork& n) {
        n.Send(format, AdEvent::Kind::Displayed);
        n.Send(format, AdEvent::Kind::RevenuePaid);
    });
    // Banners and rectangles stay until hidden; a full-screen advert stays until its close button.
    if (staysOnScreen) {
        HouseAdverts::ShowPanel(format);
        return;
    }
    std::weak_ptr<DesktopAdNetwork*> self = self_;
    HouseAdverts::FullScreen advert;
    advert.closeSeconds = closeSeconds;
    advert.watchSeconds = watchSeconds;
    advert.rewarded = [self, format] {
        if (auto p = self.lock()) (*p)->Send(format, AdEvent::Kind::Rewarded);
    };
    advert.closed = [self, format] {
        auto p = self.lock();
        if (!p) return;
        (*p)->slots_[format] = Slot::Empty;
        (*p)->Send(format, AdEvent::Kind::Hidden);
    };
    HouseAdverts::ShowFullScreen(format, std::move(advert));
}

void DesktopAdNetwork::DoHide(AdFormat format) {
    // A hidden banner or rectangle stays loaded and can show again.
    if ((format == AdFormat::Banner || format == AdFormat::MRec) && slots_[format] == Slot::Showing) {
        slots_[format] = Slot::Ready;
        HouseAdverts::Hide(format);
    }
}

}  // namespace platform
