// Attached to the main canvas's object: whenever the game returns from the
// background, makes sure a rewarded video and an interstitial are ready or
// on their way, trying the top tier of units once for each, video first.
#pragma once

#include <functional>

#include "platform/Component.h"

class ReOpenAdsManager : public platform::Component {
    QM_COMPONENT(ReOpenAdsManager)

public:
    ReOpenAdsManager() = default;

    // Whether the screen manager's current screen is the splash screen. The
    // app wires it to its screen manager; unset, no screen counts as splash.
    static void SetIsSplashSceneCurrent(std::function<bool()> query);

    // The application-pause reaction (true: to the background).
    void HandleApplicationPause(bool isPause);

protected:
    ReOpenAdsManager(const ReOpenAdsManager& other) = default;
    void OnApplicationPause(bool isPause) override { HandleApplicationPause(isPause); }

private:
    static void _LoadInterstitial();
};
