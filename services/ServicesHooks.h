// Plugs the services into the static data and the profile: remote values and
// debug events into DataManager; user properties, achievements, leaderboard
// scores, the changed-profile flag and the cloud store into ProfileManager.
#pragma once

class DataManager;
class ProfileManager;

namespace ServicesHooks {

void Install(DataManager& data, ProfileManager& profile);
// Both process-wide instances.
void Install();
// Makes the services' components known to templates and scenes by name.
void RegisterComponents();
// Hands both back to their built-in defaults.
void Uninstall(DataManager& data, ProfileManager& profile);

}  // namespace ServicesHooks
