/*
 * Connects the services to the game's data by handing DataManager and ProfileManager pointers to
 * hook objects held by AnalyticsManager and GameCenterManager. Both managers receive plain
 * addresses, so the hooks must stay alive until Uninstall clears them. Registering the component
 * types is a separate step that touches neither manager.
 */
#include "services/ServicesHooks.h"

#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "services/AnalyticsManager.h"
#include "platform/TypeRegistry.h"
#include "services/GDPR.h"
#include "services/GameCenterManager.h"
#include "services/LocalNotificationManager.h"
#include "services/MyAdsManager.h"
#include "services/ReOpenAdsManager.h"
#include "services/ServicesStarter.h"

namespace ServicesHooks {

// Sets seven hooks, each of which has its null counterpart in Uninstall; a hook added here needs
// one there too, or it stays connected after the others are gone.
void Install(DataManager& data, ProfileManager& profile) {
    data.SetRemoteConfig(&AnalyticsManager::RemoteConfigHook());
    data.SetDebugReporter(&AnalyticsManager::DebugReporterHook());
    profile.SetUserPropertyReporter(&AnalyticsManager::UserPropertyHook());
    profile.SetAchievementReporter(&GameCenterManager::AchievementHook());
    profile.SetLeaderboardReporter(&GameCenterManager::LeaderboardHook());
    profile.SetProfileChangeReporter(&GameCenterManager::ProfileChangeHook());
    profile.SetCloud(&GameCenterManager::Cloud());
}

void Install() { Install(DataManager::Instance(), ProfileManager::Instance()); }

void RegisterComponents() {
    auto& types = platform::ComponentTypes();
    types.Ensure<MyAdsManager>("MyAdsManager");
    types.Ensure<ReOpenAdsManager>("ReOpenAdsManager");
    types.Ensure<LocalNotificationManager>("LocalNotificationManager");
    types.Ensure<GDPR>("GDPR");
    types.Ensure<ServicesStarter>("ServicesStarter");
}

// Takes the instances explicitly, since there is no form for the process-wide pair as Install has.
void Uninstall(DataManager& data, ProfileManager& profile) {
    data.SetRemoteConfig(nullptr);
    data.SetDebugReporter(nullptr);
    profile.SetUserPropertyReporter(nullptr);
    profile.SetAchievementReporter(nullptr);
    profile.SetLeaderboardReporter(nullptr);
    profile.SetProfileChangeReporter(nullptr);
    profile.SetCloud(nullptr);
}

}  // namespace ServicesHooks
