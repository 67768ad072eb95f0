/*
 * Keeps the device's scheduled reminders in step with the list from the template. Two paths lead
 * to the same rebuild: a delayed call set in Start, and Update, which polls for the answer to a
 * permission request. The rebuild checks each entry, turns its time of day into a wall-clock
 * second and hands it to the notification service. The codec at the end reads and writes the
 * entries of that list.
 */
#include "game/services/NotificationManager.h"

#include <cmath>

#include "engine/storage/Prefs.h"
#include "engine/tween/DOVirtual.h"
#include "platform/DeviceClock.h"

using platform::NotificationPermission;
using platform::NotificationProvider;

void NotificationManager::Start() {
    // The delayed call holds a Ref and tests it before use, since the component may be gone when
    // the delay ends.
    engine::Ref<NotificationManager> self = this;
    // Real time: a game frozen offline still gets its reminders.
    engine::DOVirtual::DelayedCall(
        this, kScheduleDelay,
        [self] {
            if (self) self->OnHavePermistion();
        },
        true);
    CheckPermistion();
}

void NotificationManager::CheckPermistion() {
    // The very first start of the app never asks.
    if (engine::Prefs::GetInt(FirstSectionKey, 0) != 0) {
        RequestNotificationPermission();
        return;
    }
    // Set on the first start only, so that later starts find a value other than 0 and take the
    // branch that asks.
    engine::Prefs::SetInt(FirstSectionKey, 1);
}

void NotificationManager::RequestNotificationPermission() {
    NotificationProvider::Get().RequestPermission();
    waitingForAnswer_ = true;
}

// The provider is polled each frame while an answer is due. Pending keeps the wait going; any
// other answer ends it, and only Allowed schedules again.
void NotificationManager::Update() {
    if (!waitingForAnswer_) return;
    NotificationPermission p = NotificationProvider::Get().Permission();
    if (p == NotificationPermission::Pending) return;
    waitingForAnswer_ = false;
    if (p == NotificationPermission::Allowed) OnHavePermistion();
}

double NotificationManager::FireTime(const NotificationInfor& info, double now) {
    // Worked example: now = 100000 gives midnight 86400 and second 40, so the clock reads
    // 03:46:40. An entry for day 0 at 3:46 comes to exactly 100000, which counts as past and moves
    // to 186400. With day 2 it would be 272800. One added day is enough because the caller rejects
    // negative days.
    double midnight = std::floor(now / 86400) * 86400;
    double second = std::floor(std::fmod(now, 60.0));
    double fire = midnight + info.hour * 3600.0 + info.minutes * 60.0 + second + info.day * 86400.0;
    // A reminder is never posted at once for a time that has already gone by.
    if (fire <= now) fire += 86400;
    return fire;
}

void NotificationManager::OnHavePermistion() {
    NotificationProvider& service = NotificationProvider::Get();
    // The whole reschedule is one change for the service (on the desktop, one write of its file).
    NotificationProvider::Batch batch(service);
    // Must come before the loop: this method can run twice in one session, after the delay and
    // after the permission, and would otherwise add to the earlier schedule.
    service.CancelAll();
    service.RegisterChannel(openAppChanel);
    // Read once, so that every entry is measured from the same moment.
    double now = platform::DeviceClock::WallSeconds();
    for (const NotificationInfor& info : infors) {
        // A bad entry is skipped with a warning and the rest are still scheduled. The codec does
        // not check ranges, so this is where they are enforced.
        if (info.day < 0 || info.hour < 0 || info.hour > 23 || info.minutes < 0 || info.minutes > 59) {
            engine::Log::Warning("Reminder '{}': day {} at {}:{} is no time of day; not scheduled",
                                 info.title, info.day, info.hour, info.minutes);
            continue;
        }
        platform::Notification n;
        n.title = info.title;
        n.text = info.content;
        n.smallIcon = "icon_small";
        n.largeIcon = "icon_large";
        n.fireTime = FireTime(info, now);
        // Must match the id in openAppChanel, registered above; both come from CHANNEL_OPEN_APP.
        n.channel = CHANNEL_OPEN_APP;
        service.Schedule(n);
    }
}

#include "engine/templates/TypeRegistry.h"

// A reminder in a template: {"day", "hour", "minutes", "title", "content"}.
template <>
struct engine::FieldCodec<NotificationInfor> {
    static bool Read(const Json& j, NotificationInfor& v, FieldContext& ctx) {
        if (!j.is_object()) {
            ctx.Error("a reminder: an object of day, hour, minutes, title and content", detail::Describe(j));
            return false;
        }
        // Works on a copy, so keys left out keep the values v already had, and a failed read
        // leaves v untouched.
        NotificationInfor read = v;
        auto number = [&](const char* key, int& out) {
            if (!j.contains(key)) return true;
            return FieldCodec<int>::Read(j.at(key), out, ctx);
        };
        auto text = [&](const char* key, std::string& out) {
            if (!j.contains(key)) return true;
            return FieldCodec<std::string>::Read(j.at(key), out, ctx);
        };
        if (!number("day", read.day) || !number("hour", read.hour) || !number("minutes", read.minutes) ||
            !text("title", read.title) || !text("content", read.content))
            return false;
        v = read;
        return true;
    }
    static Json Write(const NotificationInfor& v, const WriteContext&) {
        return {{"day", v.day},
                {"hour", v.hour},
                {"minutes", v.minutes},
                {"title", v.title},
                {"content", v.content}};
    }
};

PAWCARE_COMPONENT(NotificationManager, "NotificationManager") {
    f.Field("needDontDestroy", &NotificationManager::needDontDestroy);
    f.Array("infors", &NotificationManager::infors);
}
