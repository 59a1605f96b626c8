#include "services/ServicesStarter.h"

namespace {
platform::OnlineServicesCore* g_core = nullptr;
}  // namespace

void ServicesStarter::SetService(platform::OnlineServicesCore* core) { g_core = core; }

platform::OnlineServicesCore& ServicesStarter::Service() {
    static platform::LocalOnlineServicesCore local;
    return g_core != nullptr ? *g_core : local;
}

void ServicesStarter::Start() {
    platform::OnlineServicesOptions options;
    options.environmentName = ENVIRONMENT_NAME;
    // A failure of any kind is swallowed: the game goes on without the core.
    Service().InitializeAsync(options, [](bool, std::string) {});
}
