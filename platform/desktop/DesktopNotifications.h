#pragma once
#include <map>
#include <vector>

#include "platform/NotificationProvider.h"

namespace platform {

// Keeps the schedule as the phone would and writes it to "notifications.json" in the data folder at
// each change (once at the end of a batch of them: each write waits for the disk); the permission
// question is answered after a moment.
class DesktopNotifications : public NotificationProvider {
public:
    static constexpr const char* kScheduleFile = "notifications.json";
    bool grantsPermission = true;  // how the person answers the question
    double answerSeconds = 1.0;

    NotificationPermission Permission() const override { return *permission_; }
    const std::map<int, Notification>& Scheduled() const { return scheduled_; }

protected:
    void DoRegisterChannel(const NotificationChannel& channel) override;
    int DoSchedule(const Notification& notification) override;
    void DoCancel(int id) override;
    void DoCancelAll() override;
    void DoRequestPermission() override;
    void BeginChanges() override;
    void EndChanges() override;

private:
    // Writes the schedule now, or at the end of the batch under way.
    void Changed();
    void WriteSchedule() const;

    bool batching_ = false, changed_ = false;

    std::vector<NotificationChannel> channels_;
    std::map<int, Notification> scheduled_;
    int nextId_ = 1;
    // Shared with the answer on its way, which must not outlive this provider.
    std::shared_ptr<NotificationPermission> permission_ =
        std::make_shared<NotificationPermission>(NotificationPermission::NotAsked);
};

}  // namespace platform
