/*
 * Simulates an advert network by moving each format through the slot states Empty, Loading, Ready
 * and Showing. Settings are applied at construction; a load then waits out its latency as a posted
 * delivery and draws against the fill rate, and a show hands the advert to HouseAdverts. Results
 * go back as events sent from those deliveries or from the advert's own callbacks, which reach the
 * network through a weak pointer.
 */
#include "platform/desktop/DesktopAdNetwork.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"
#include "platform/Deliveries.h"
#include "platform/Reachability.h"
#include "platform/StandInSettings.h"
#include "platform/desktop/HouseAdverts.h"

namespace platform {
namespace {

constexpr AdFormat kFormats[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::MRec,
                                 AdFormat::AppOpen};

// A number in [low, high] under `key` of `object`, or nothing (with a warning when present but bad).
std::optional<double> Number(const nlohmann::json& object, const char* key, double low, double high,
                             const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // The type is tested first because reading text as a double would throw. Both ends of the
    // range are accepted.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < low ||
        it->get<double>() > high) {
        engine::Log::Warning(
            "Ad network settings {}: '{}' is {}, not a number from {} to {}; kept the default", where, key,
            it->dump(), low, high);
        return std::nullopt;
    }
    return it->get<double>();
}

}  // namespace

std::unique_ptr<AdNetworkProvider> AdNetworkProvider::MakeDefault() {
    return std::make_unique<DesktopAdNetwork>();
}

void DesktopAdNetwork::Answer(double delay, std::function<void(DesktopAdNetwork&)> answer) {
    // The network is the lasting owner of what self_ points to, so lock() fails once it is
    // destroyed and the answer is dropped without running.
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
    // Only this kind carries a payment record. Its amount is 0, and its ad unit is the one from
    // the format's last accepted load, or empty if there was none.
    if (kind == AdEvent::Kind::RevenuePaid) {
        auto unit = adUnits_.find(format);
        e.revenue = {kSdk, "House", unit == adUnits_.end() ? "" : unit->second, AdFormatName(format),
                     0.0,  "USD"};
    }
    Raise(e);
}

DesktopAdNetwork::DesktopAdNetwork() {
    Seed(StandInSettings::seed);
    std::string path = StandInSettings::adNetworkFile;
    // A file named for the run wins even if it cannot be read: that ends in a warning, not in a
    // fallback to the data folder.
    if (path.empty() && engine::Storage::Exists(kSettingsFile)) path = engine::Storage::PathOf(kSettingsFile);
    if (!path.empty()) {
        std::string text;
        nlohmann::json settings;
        // The parse below is told not to throw, so malformed text comes back as a discarded value
        // and ends in a warning instead of an exception leaving the constructor.
        if (!engine::Storage::ReadWholeFile(path, text))
            engine::Log::Warning("Ad network settings: cannot read {}; the defaults stay", path);
        else if (settings = nlohmann::json::parse(text, nullptr, false);
                 settings.is_discarded() || !settings.is_object())
            engine::Log::Warning("Ad network settings: {} is not a JSON object; the defaults stay", path);
        else
            Configure(settings, path);
    }
    // Comes after the file is applied, so these zero fill rates win over whatever the file set.
    if (StandInSettings::noAds) {
        for (AdFormat f : kFormats) formats_[f].fillRate = 0;
        engine::Log::Info("Ad network: no adverts this run");
    }
}

void DesktopAdNetwork::Configure(const nlohmann::json& settings, const std::string& source) {
    if (!settings.is_object()) return;
    // The upper limit is the largest 32-bit value; the cast drops any fraction, so 7.9 seeds with
    // 7.
    if (auto v = Number(settings, "seed", 0, 4294967295.0, source)) Seed(static_cast<uint64_t>(*v));
    if (auto v = Number(settings, "closeSeconds", 0, 60, source)) closeSeconds = *v;
    if (auto v = Number(settings, "watchSeconds", 0, 120, source)) watchSeconds = *v;
    auto apply = [&](AdFormat format, const char* name) {
        auto it = settings.find(name);
        if (it == settings.end()) return;
        std::string where = fmt::format("{} ({})", source, name);
        if (!it->is_object()) {
            engine::Log::Warning("Ad network settings {}: not an object; kept the defaults", where);
            return;
        }
        FormatSettings& f = formats_[format];
        if (auto v = Number(*it, "latency", 0, 600, where)) f.latency = *v;
        if (auto v = Number(*it, "fillRate", 0, 1, where)) f.fillRate = *v;
        if (auto v = Number(*it, "error", -99999, 99999, where)) {
            // Zero is refused because DoLoad takes error 0 for success: a load that missed its
            // draw would then be marked Ready.
            if (*v == 0 || *v != std::floor(*v))
                engine::Log::Warning("Ad network settings {}: 'error' must be a whole number other than 0",
                                     where);
            else
                f.error = static_cast<int>(*v);
        }
    };
    // The shared values go in first so that a format's own can override them: with "all" at
    // fillRate 1 and "rewarded" at 0, rewarded loads fail while the other formats keep 1 unless
    // they set their own.
    for (AdFormat f : kFormats) apply(f, "all");
    for (AdFormat f : kFormats) apply(f, AdFormatName(f));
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
    // A format not seen before gets its slot here, and a value-initialised Slot is Empty.
    Slot& slot = slots_[format];
    // A Ready format is not turned away: it goes back to Loading, and IsReady is false until the
    // new answer arrives.
    if (slot == Slot::Loading || slot == Slot::Showing) return;  // one advert per format at a time
    slot = Slot::Loading;
    adUnits_[format] = adUnit;
    Answer(formats_[format].latency, [format](DesktopAdNetwork& n) {
        // Read when the answer arrives, so a fill rate or error changed during the wait still
        // counts; the latency was fixed when the load began.
        const FormatSettings& settings = n.formats_[format];
        int error = 0;
        // Being offline is tested first and uses up no draw. Draws lie in [0, 1), so a rate of 1
        // fills, a rate of 0 does not, and at 0.25 a draw of 0.1 fills while 0.25 itself fails.
        if (!Reachability::IsOnline())
            error = kErrorNoNetwork;
        else if (std::uniform_real_distribution<double>(0, 1)(n.draws_) >= settings.fillRate)
            error = settings.error;
        // The slot changes before the event goes out, so a listener called from Send sees the new
        // state and can show or load at once.
        n.slots_[format] = error ? Slot::Empty : Slot::Ready;
        n.Send(format, error ? AdEvent::Kind::LoadFailed : AdEvent::Kind::Loaded, error);
    });
}

void DesktopAdNetwork::DoShow(AdFormat format, const std::string&) {
    bool staysOnScreen = format == AdFormat::Banner || format == AdFormat::MRec;
    // Showing a panel that is already up does nothing and sends no event. A full-screen advert
    // asked for again while showing goes on to DisplayFailed, as its slot is not Ready.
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
    // Closing empties the slot, and until then DoLoad ignores the format. A full-screen advert is
    // used up by one showing and must be loaded again.
    advert.closed = [self, format] {
        auto p = self.lock();
        if (!p) return;
        (*p)->slots_[format] = Slot::Empty;
        (*p)->Send(format, AdEvent::Kind::Hidden);
    };
    HouseAdverts::ShowFullScreen(format, std::move(advert));
}

// Full-screen formats are left alone here, since their slot is emptied by the closed callback.
// Hiding a panel sends no Hidden event.
void DesktopAdNetwork::DoHide(AdFormat format) {
    // A hidden banner or rectangle stays loaded and can show again.
    if ((format == AdFormat::Banner || format == AdFormat::MRec) && slots_[format] == Slot::Showing) {
        slots_[format] = Slot::Ready;
        HouseAdverts::Hide(format);
    }
}

}  // namespace platform
