#pragma once
#include <memory>

namespace platform {

// One phone service behind one interface. `Service` derives from Provider<Service> and declares
//     static std::unique_ptr<Service> MakeDefault();
// which this build's own implementation defines: the desktop stand-in in platform/desktop/, or a bridge to
// the phone's service in its own file (platform/android/). Game code only ever calls Service::Get().
template <class Service>
class Provider {
public:
    virtual ~Provider() = default;

    // The provider in use: the one installed, else this build's own, made on first use.
    static Service& Get() {
        std::unique_ptr<Service>& slot = Slot();
        if (!slot) slot = Service::MakeDefault();
        return *slot;
    }
    // Replaces the provider (tests, a differently configured stand-in).
    static void Install(std::unique_ptr<Service> provider) { Slot() = std::move(provider); }
    // Back to this build's own, made afresh on next use.
    static void Reset() { Slot().reset(); }

private:
    static std::unique_ptr<Service>& Slot() {
        static std::unique_ptr<Service> slot;
        return slot;
    }
};

}  // namespace platform
