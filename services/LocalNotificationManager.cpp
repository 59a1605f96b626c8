/*
 * Schedules reminder notifications when the application is paused and cancels them when it comes
 * back. Awake registers the channel that the notifications are sent on, so it has to run before
 * the first pause. On pause the old set is cancelled; then, if the profile allows notifications,
 * one is timed by the free gift and five follow at fixed delays. Their texts are looked up by key
 * as they are scheduled, with the body picked at random.
 */
#include "services/LocalNotificationManager.h"

#include <limits>

#include "content/MyLocalizationManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyTime.h"
#include "platform/Engine.h"
#include "services/AnalyticsManager.h"
#include "services/ServicesConfig.h"

namespace {

platform::NotificationService* g_service = nullptr;
platform::Random* g_random = nullptr;
std::function<std::string(const std::string&)> g_textSource;

platform::Random& Rng() { return g_random != nullptr ? *g_random : platform::Random::Default(); }

const char* const FREE_GIFT_TITLE = "NOTIFICATION_FREE_GIFT_TITLE";
const char* const WE_MISS_YOU_TITLE = "NOTIFICATION_WE_MISS_YOU_TITLE";
const char* const FREE_GIFT_DESCRIPTION = "NOTIFICATION_FREE_GIFT_DESCRIPTION_";
const char* const WE_MISS_YOU_DESCRIPTION = "NOTIFICATION_WE_MISS_YOU_DESCRIPTION_";

}  // namespace

void LocalNotificationManager::SetService(platform::NotificationService* service) { g_service = service; }

platform::NotificationService& LocalNotificationManager::Service() {
    static platform::LocalNotificationService local;
    return g_service != nullptr ? *g_service : local;
}

void LocalNotificationManager::SetRandom(platform::Random* random) { g_random = random; }

void LocalNotificationManager::SetTextSource(std::function<std::string(const std::string&)> source) {
    g_textSource = std::move(source);
}

void LocalNotificationManager::Reset() { _isChannelRegistered = false; }

std::string LocalNotificationManager::_Text(const std::string& key) {
    if (g_textSource) return g_textSource(key);
    return MyLocalizationManager::Instance()->LoadKey(key);
}

void LocalNotificationManager::Awake() {
    _Init();
    _ClearAlls();
}

void LocalNotificationManager::_Init() {
    if (_isChannelRegistered) return;
    // Later calls return early until Reset clears this flag, so the channel is not registered
    // again on each Awake.
    _isChannelRegistered = true;
    platform::NotificationChannel channel;
    channel.id = CHANNEL_ID;
    channel.name = ServicesConfig::Current().ProductName;
    channel.description = CHANNEL_DESCRIPTION;
    channel.importance = platform::NotificationImportance::High;
    channel.canBypassDnd = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.lockScreenVisibility = platform::LockScreenVisibility::Private;
    Service().RegisterChannel(channel);
}

void LocalNotificationManager::_ClearAlls() { Service().CancelAll(); }

void LocalNotificationManager::_Send(const std::string& title, const std::string& content, std::int64_t seconds) {
    platform::LocalNotification n;
    n.title = title;
    n.text = content;
    // Shifts the current time in milliseconds by the engine's offset in minutes: an offset of 120
    // adds 7200000. Without a current engine the offset is 0.
    const std::int64_t localNow =
        MyLocalTime::CurrentUnixTime() +
        (platform::Engine::HasCurrent() ? platform::Engine::Current().LocalUtcOffsetMinutes() : 0) * 60000LL;
    n.fireTimeLocalMs = localNow + seconds * 1000;
    n.largeIcon = ICON_LARGE;
    n.smallIcon = ICON_SMALL;
    n.color = platform::Color{0, 1, 1, 1};
    n.style = platform::NotificationStyle::BigTextStyle;
    Service().Schedule(n, CHANNEL_ID);
}

// Both arguments are in milliseconds, and the division drops the fraction: a gift 90500 ms ahead
// gives 90. A gift already due counts as 0. Any result up to and including 60 has the
// remote-config seconds added, so a gift 30 seconds ahead with a setting of 600 gives 630.
std::int32_t LocalNotificationManager::FreeGiftDelaySeconds(std::int64_t freeGiftTimestamp, std::int64_t nowUnixTime) {
    // A damaged timestamp far out of range is held to the 32-bit range rather than wrapped.
    std::int64_t d = (freeGiftTimestamp - nowUnixTime) / 1000;
    d = std::min<std::int64_t>(d, std::numeric_limits<std::int32_t>::max());
    if (d < 0) d = 0;
    auto seconds = static_cast<std::int32_t>(d);
    if (seconds <= 60) seconds += AnalyticsManager::GetRemoteConfigFreeGiftSecond();
    return seconds;
}

void LocalNotificationManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) _ClearAlls();
}

void LocalNotificationManager::OnApplicationPause(bool isPause) {
    // Runs on resume as well as on pause. Cancelling before scheduling keeps repeated pauses from
    // piling up copies, and cancelling before the profile check leaves nothing scheduled for a
    // player who has turned notifications off.
    _ClearAlls();
    if (!isPause) return;
    ProfileManager& profile = ProfileManager::Instance();
    if (!profile.IsNotification()) return;
    // Range leaves out its upper bound, so the key suffixes run from 0 to 3 for the gift texts and
    // from 0 to 5 for the others. Adding a text means raising the bound as well.
    auto giftBody = [] { return _Text(FREE_GIFT_DESCRIPTION + std::to_string(Rng().Range(0, 4))); };
    auto missBody = [] { return _Text(WE_MISS_YOU_DESCRIPTION + std::to_string(Rng().Range(0, 6))); };
    const std::int32_t firstDelay = FreeGiftDelaySeconds(profile.FreeGiftTimestamp(), MyLocalTime::CurrentUnixTime());
    _Send(_Text(FREE_GIFT_TITLE), giftBody(), firstDelay);
    // The fixed delays count in seconds from the pause: 23, 71, 95, 167 and 335 hours, each one
    // hour short of 1, 3, 4, 7 and 14 days.
    _Send(_Text(WE_MISS_YOU_TITLE), missBody(), 82800);
    _Send(_Text(WE_MISS_YOU_TITLE), missBody(), 255600);
    _Send(_Text(WE_MISS_YOU_TITLE), giftBody(), 342000);
    _Send(_Text(WE_MISS_YOU_TITLE), missBody(), 601200);
    _Send(_Text(WE_MISS_YOU_TITLE), missBody(), 1206000);
}
