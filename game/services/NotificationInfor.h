#pragma once
#include <string>

// One reminder: a local time of day, a number of days from today, and what it says.
class NotificationInfor {
public:
    int day = 0;      // days from today
    int hour = 0;     // 0 to 23, local time
    int minutes = 0;  // 0 to 59
    std::string title;
    std::string content;

    int Day() const { return day; }
    void SetDay(int v) { day = v; }
    int Hour() const { return hour; }
    void SetHour(int v) { hour = v; }
    int Minutes() const { return minutes; }
    void SetMinutes(int v) { minutes = v; }
    const std::string& Title() const { return title; }
    void SetTitle(const std::string& v) { title = v; }
    const std::string& Content() const { return content; }
    void SetContent(const std::string& v) { content = v; }
};
