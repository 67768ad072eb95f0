#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine::detail {

// Referenced by the views' constructors so the linker keeps the registrations below.
void LinkSkeletonTypes() {}

}  // namespace engine::detail

namespace engine {
namespace {

// The settings both views take, after their drawable base's.
template <typename T>
void ViewFields(TypeBuilder<T>& f) {
    // The path loads the data at once, so later settings (skin, animation) already apply to it.
    f.Property(
        "skeletonData", [](const T& v) { return v.SkeletonDataPath(); },
        [](T& v, std::string path) { v.SetSkeletonData(path); });
    f.Property(
        "initialSkin", [](const T& v) { return v.initialSkin; },
        [](T& v, std::string skin) {
            v.initialSkin = skin;
            if (v.HasSkeleton() && !skin.empty()) {
                v.SetSkin(skin);
                v.SetSlotsToSetupPose();
            }
        });
    f.Property(
        "loop", [](const T& v) { return v.loop; }, [](T& v, bool loop) { v.loop = loop; });
    f.Property(
        "animationName", [](const T& v) { return v.animationName; },
        [](T& v, std::string name) {
            v.animationName = name;
            if (v.HasSkeleton() && !name.empty()) v.SetAnimation(0, name, v.loop);
        });
    f.Field("timeScale", &T::timeScale);
    f.Field("useRealTime", &T::useRealTime);
    f.Field("flipX", &T::flipX);
}

}  // namespace

PAWCARE_COMPONENT(SkeletonAnimation, "SkeletonAnimation") {
    f.Base<Drawable>();
    ViewFields(f);
    f.Field("color", &SkeletonAnimation::color);
}

PAWCARE_COMPONENT(SkeletonGraphic, "SkeletonGraphic") {
    f.Base<Graphic>();
    ViewFields(f);
}

}  // namespace engine
