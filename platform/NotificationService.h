// Local notifications: a channel, notifications scheduled on it at a fire
// time, and cancelling all of the game's scheduled and shown ones.
//
// LocalNotificationService keeps what was registered and scheduled in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {

enum class NotificationImportance { Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };
enum class NotificationStyle { None = 0, BigTextStyle = 2 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

struct LocalNotification {
    std::string title;
    std::string text;
    // Fire time on the device's local clock, milliseconds since the epoch.
    std::int64_t fireTimeLocalMs = 0;
    std::string largeIcon;
    std::string smallIcon;
    Color color{1, 1, 1, 1};
    NotificationStyle style = NotificationStyle::None;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Returns the notification's id.
    virtual int Schedule(const LocalNotification& notification, const std::string& channelId) = 0;
    virtual void CancelAll() = 0;
};

class LocalNotificationService final : public NotificationService {
public:
    struct Scheduled {
        int id;
        std::string channelId;
        LocalNotification notification;
    };

    void RegisterChannel(const NotificationChannel& channel) override { _channels.push_back(channel); }
    int Schedule(const LocalNotification& notification, const std::string& channelId) override {
        _scheduled.push_back(Scheduled{_nextId, channelId, notification});
        return _nextId++;
    }
    void CancelAll() override {
        _scheduled.clear();
        ++_cancelCount;
    }

    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    // Pending notifications, in scheduling order.
    const std::vector<Scheduled>& Pending() const { return _scheduled; }
    int CancelCount() const { return _cancelCount; }

private:
    std::vector<NotificationChannel> _channels;
    std::vector<Scheduled> _scheduled;
    int _nextId = 1;
    int _cancelCount = 0;
};

}  // namespace platform
