// Reminders while the game is in the background: going to the background
// with notifications on schedules six (the next free gift, then "we miss
// you" reminders up to two weeks ahead); coming back cancels them all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/MySingleton.h"
#include "platform/NotificationService.h"
#include "platform/Random.h"

class LocalNotificationManager : public MyMonoSingleton<LocalNotificationManager> {
    QM_COMPONENT(LocalNotificationManager)

public:
    static inline const std::string CHANNEL_ID = "quillmere_notify";
    static inline const std::string CHANNEL_DESCRIPTION = "Notification for Quillmere";
    static inline const std::string ICON_LARGE = "icon_large";
    static inline const std::string ICON_SMALL = "icon_small";

    LocalNotificationManager() = default;

    // ---- wiring ----
    static void SetService(platform::NotificationService* service);
    static platform::NotificationService& Service();
    // The generator of the body digits (none: the engine's default).
    static void SetRandom(platform::Random* random);
    // Text by localization key (none: the localization manager's LoadKey).
    static void SetTextSource(std::function<std::string(const std::string&)> source);
    // Registers the channel again at the next creation (tests).
    static void Reset();

    // Seconds until the first reminder for a free gift due at freeGiftTimestamp (ms).
    static std::int32_t FreeGiftDelaySeconds(std::int64_t freeGiftTimestamp, std::int64_t nowUnixTime);

    void _Init();
    void _ClearAlls();
    void _Send(const std::string& title, const std::string& content, std::int64_t seconds);

protected:
    LocalNotificationManager(const LocalNotificationManager& other) = default;
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool isPause) override;

private:
    static std::string _Text(const std::string& key);

    static inline bool _isChannelRegistered = false;
};
