/*
 * Notes each notification request under the "notifications" service, then calls the virtual Do
 * method that carries it out.
 */
#include "platform/NotificationProvider.h"

#include "platform/DeviceClock.h"
#include "platform/PlatformRequests.h"

namespace platform {

void NotificationProvider::RegisterChannel(const NotificationChannel& c) {
    PlatformRequests::Record(
        "notifications", "registerChannel",
        {{"id", c.id}, {"name", c.name}, {"importance", c.importance}, {"description", c.description}});
    DoRegisterChannel(c);
}

// The record holds the fire time as readable date text, while DoSchedule gets the original
// seconds. It is written before the id exists, so the entry cannot show the id that a later Cancel
// names.
int NotificationProvider::Schedule(const Notification& n) {
    PlatformRequests::Record("notifications", "schedule",
                             {{"title", n.title},
                              {"text", n.text},
                              {"smallIcon", n.smallIcon},
                              {"largeIcon", n.largeIcon},
                              {"fireTime", DeviceClock::FormatDate(n.fireTime)},
                              {"channel", n.channel}});
    return DoSchedule(n);
}

// The request is recorded whether or not the service knows this id.
void NotificationProvider::Cancel(int id) {
    PlatformRequests::Record("notifications", "cancel", {{"id", id}});
    DoCancel(id);
}

void NotificationProvider::CancelAll() {
    PlatformRequests::Record("notifications", "cancelAll");
    DoCancelAll();
}

void NotificationProvider::RequestPermission() {
    PlatformRequests::Record("notifications", "requestPermission");
    DoRequestPermission();
}

}  // namespace platform
