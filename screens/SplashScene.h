// The first screen: while the logo animates it starts the game's services one
// per frame, in a fixed order, and then asks for the main menu.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "platform/Transform.h"
#include "ui/MyUGUISceneBase.h"

class SplashScene : public MyUGUIScene {
public:
    enum class ELoadingStep : std::int32_t {
        Analytics_Initialize = 0,
        Ads_Initialize = 1,
        ServicesStarter_Enable = 2,
        GDPR_Enable = 3,
        GameCenter_Initialize = 4,
        ReOpenAds_Enable = 5,
        ReOpenAds_Waiting = 6,
        Done = 7,
    };

    SplashScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene, bool isHideHUD,
                float fadeInDuration, float fadeOutDuration);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;

    ELoadingStep LoadingStep() const { return _loadingStep; }

private:
    // The object that holds the screen manager's main canvas; the services'
    // components live there for the rest of the run.
    static platform::GameObject* _ServicesHost();

    platform::Handle<platform::Transform> _tfLogoParent;
    platform::Handle<platform::Image> _imgLogo;
    ELoadingStep _loadingStep = ELoadingStep::Analytics_Initialize;
};
