#pragma once
#include <memory>
#include <string>

#include "platform/Provider.h"

namespace platform {

// A channel notifications are posted on (the phone groups and mutes them by channel).
struct NotificationChannel {
    std::string id;
    std::string name;
    int importance = 3;  // the phone's default importance
    std::string description;
};

// One local notification. The fire time is a device-clock date (DeviceClock::WallSeconds); one in the
// past is handed over as it is, and the phone posts it at once.
struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    double fireTime = 0;
    std::string channel;
};

enum class NotificationPermission { NotAsked, Pending, Allowed, Denied };

// The device's local notification service.
class NotificationProvider : public Provider<NotificationProvider> {
public:
    static std::unique_ptr<NotificationProvider> MakeDefault();

    // Each records the request, then hands it over.
    void RegisterChannel(const NotificationChannel& channel);
    // The id the service gave the notification (0 when it was refused).
    int Schedule(const Notification& notification);
    void Cancel(int id);
    void CancelAll();
    // Asks the person for the permission to post; Permission() reads Pending until they answer.
    void RequestPermission();

    virtual NotificationPermission Permission() const = 0;

    // Changes made while one lives are handed over together when it ends: a whole reschedule (cancel
    // everything, register the channel, schedule each reminder) is one change for the service, not
    // one a call. Batches nest.
    class Batch {
    public:
        explicit Batch(NotificationProvider& service) : service_(service) {
            if (service_.batches_++ == 0) service_.BeginChanges();
        }
        ~Batch() {
            if (--service_.batches_ == 0) service_.EndChanges();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        NotificationProvider& service_;
    };

protected:
    // Around a batch of changes (the phone's service takes each at once: nothing to do).
    virtual void BeginChanges() {}
    virtual void EndChanges() {}
    virtual void DoRegisterChannel(const NotificationChannel& channel) = 0;
    virtual int DoSchedule(const Notification& notification) = 0;
    virtual void DoCancel(int id) = 0;
    virtual void DoCancelAll() = 0;
    virtual void DoRequestPermission() = 0;

private:
    int batches_ = 0;
};

}  // namespace platform
