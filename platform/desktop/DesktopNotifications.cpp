/*
 * Stands in for the phone's notification service: channels and scheduled notifications live in
 * memory, and the whole schedule is written out again when they change. Edits go through
 * Changed(), which writes at once or, between BeginChanges and EndChanges, only marks a write as
 * due. The permission answer runs apart from this: a delayed delivery sets it, and it is not part
 * of the file.
 */
#include "platform/desktop/DesktopNotifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"
#include "platform/Deliveries.h"
#include "platform/DeviceClock.h"

namespace platform {

std::unique_ptr<NotificationProvider> NotificationProvider::MakeDefault() {
    return std::make_unique<DesktopNotifications>();
}

void DesktopNotifications::DoRegisterChannel(const NotificationChannel& channel) {
    // Registering a channel again updates it, as on the phone.
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    // Erasing before appending keeps each id unique in the list; an updated channel moves to the
    // end.
    channels_.erase(std::remove_if(channels_.begin(), channels_.end(), same), channels_.end());
    channels_.push_back(channel);
    Changed();
}

int DesktopNotifications::DoSchedule(const Notification& n) {
    bool known = std::any_of(channels_.begin(), channels_.end(), [&](auto& c) { return c.id == n.channel; });
    if (!known) {
        engine::Log::Warning("Notifications: channel '{}' is not registered; '{}' not scheduled", n.channel,
                             n.title);
        return 0;
    }
    // Ids count up from 1 and are not reused after a cancel, so the 0 returned above can only mean
    // that nothing was scheduled.
    int id = nextId_++;
    scheduled_[id] = n;
    Changed();
    return id;
}

void DesktopNotifications::DoCancel(int id) {
    // An unknown id erases nothing and so causes no write.
    if (scheduled_.erase(id)) Changed();
}

void DesktopNotifications::DoCancelAll() {
    scheduled_.clear();
    Changed();
}

void DesktopNotifications::DoRequestPermission() {
    // The phone asks once; later requests read the answer given.
    if (*permission_ != NotificationPermission::NotAsked) return;
    *permission_ = NotificationPermission::Pending;
    std::weak_ptr<NotificationPermission> answer = permission_;
    // The answer is copied now, so changing grantsPermission while the question is pending has no
    // effect on it.
    Deliveries::Post(answerSeconds, [answer, granted = grantsPermission] {
        if (auto p = answer.lock())
            *p = granted ? NotificationPermission::Allowed : NotificationPermission::Denied;
    });
}

void DesktopNotifications::BeginChanges() {
    // This is a flag and not a counter: batches do not nest, and the first EndChanges ends the
    // batch.
    batching_ = true;
}

void DesktopNotifications::EndChanges() {
    batching_ = false;
    // Three edits in a batch give one write, and a batch without edits gives none.
    if (changed_) WriteSchedule();
    changed_ = false;
}

void DesktopNotifications::Changed() {
    if (batching_)
        changed_ = true;
    else
        WriteSchedule();
}

void DesktopNotifications::WriteSchedule() const {
    nlohmann::json channels = nlohmann::json::array();
    for (auto& c : channels_)
        channels.push_back(
            {{"id", c.id}, {"name", c.name}, {"importance", c.importance}, {"description", c.description}});
    nlohmann::json scheduled = nlohmann::json::array();
    for (auto& [id, n] : scheduled_)
        scheduled.push_back({{"id", id},
                             {"title", n.title},
                             {"text", n.text},
                             {"smallIcon", n.smallIcon},
                             {"largeIcon", n.largeIcon},
                             {"fireTime", DeviceClock::FormatDate(n.fireTime)},
                             {"channel", n.channel}});
    nlohmann::json file = {{"channels", std::move(channels)}, {"scheduled", std::move(scheduled)}};
    engine::Storage::WriteText(kScheduleFile, file.dump(2));
}

}  // namespace platform
