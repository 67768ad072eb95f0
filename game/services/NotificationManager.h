#pragma once
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/services/NotificationInfor.h"
#include "platform/NotificationProvider.h"

// Schedules the game's reminders afresh at every start (3 s of real time after it, so it happens
// while the game is frozen offline too), on one channel, each run first cancelling the previous
// schedule. From the second start on it asks for the permission to post, and schedules again once
// it is given.
class NotificationManager : public Singleton<NotificationManager> {
public:
    static inline const std::string CHANNEL_OPEN_APP = "channel_open_app";
    static inline const std::string FirstSectionKey = "firstsection";
    static constexpr float kScheduleDelay = 3.f;

    std::vector<NotificationInfor> infors;  // template setting
    platform::NotificationChannel openAppChanel{CHANNEL_OPEN_APP, "Open App Channel", 3,
                                                "Open App notifications"};

    void Start() override;
    void Update() override;
    void RequestNotificationPermission();
    void OnHavePermistion();
    // The fire time of an entry, as wall-clock seconds: today at its time of day and the current
    // second, plus its days; a time already past moves to the next day.
    static double FireTime(const NotificationInfor& info, double nowWallSeconds);

private:
    void CheckPermistion();
    bool waitingForAnswer_ = false;
};
