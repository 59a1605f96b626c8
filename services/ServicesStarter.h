// Starts the engine vendor's online-services core once, when the component
// starts, in the "production" environment. Nothing waits for it and a
// failure is ignored.
#pragma once

#include "platform/Component.h"
#include "platform/OnlineServicesCore.h"

class ServicesStarter : public platform::Component {
    QM_COMPONENT(ServicesStarter)

public:
    static inline const char* const ENVIRONMENT_NAME = "production";

    ServicesStarter() = default;

    // The services core (none: a process-wide LocalOnlineServicesCore).
    static void SetService(platform::OnlineServicesCore* core);
    static platform::OnlineServicesCore& Service();

protected:
    ServicesStarter(const ServicesStarter& other) = default;
    void Start() override;
};
