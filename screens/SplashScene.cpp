/*
 * Plays the logo animation and works through a start-up sequence held in _loadingStep.
 * OnUGUIEnter() starts the animation once; OnUGUIUpdate() then runs one case per call, and the
 * case picks the next step. The steps do not wait for the animation or for the answers of the
 * services they start. Only the last pause depends on time: a delayed callback moves the step to
 * Done, where the main menu is requested.
 */
#include "screens/SplashScene.h"

#include <memory>

#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "services/AnalyticsManager.h"
#include "services/GDPR.h"
#include "services/GameCenterManager.h"
#include "services/LocalNotificationManager.h"
#include "services/MyAdsManager.h"
#include "services/ReOpenAdsManager.h"
#include "services/ServicesStarter.h"
#include "ui/MyUGUIManager.h"

SplashScene::SplashScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene, bool isHideHUD,
                         float fadeInDuration, float fadeOutDuration)
    : MyUGUIScene(id, std::move(prefabNameCanvas), isInitWhenLoadEngineScene, isHideHUD, fadeInDuration,
                  fadeOutDuration) {}

// Prefers the canvas's object and falls back to the manager's own. Without a manager it returns
// null, and the update then skips adding components while its steps still advance.
platform::GameObject* SplashScene::_ServicesHost() {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    if (manager == nullptr) return nullptr;
    if (platform::Canvas* canvas = manager->Canvas()) return canvas->GetGameObject();
    return manager->GetGameObject();
}

void SplashScene::OnUGUIInit() {
    MyUGUIScene::OnUGUIInit();
    if (platform::GameObject* logoParent = MyUtilities::FindObject(GameObject(), "LogoParent"))
        _tfLogoParent = logoParent->GetTransform();
    if (platform::GameObject* logo = MyUtilities::FindObject(GameObject(), "LogoParent/Logo"))
        _imgLogo = logo->GetComponent<platform::Image>();
    // One warning covers either missing object. The two parts are independent: with a parent but
    // no image, the scaling in OnUGUIEnter() still runs.
    if (!_tfLogoParent || !_imgLogo)
        platform::Log::Warning("[SplashScene] OnUGUIInit(): the layout has no \"LogoParent/Logo\" image.");
}

void SplashScene::OnUGUIEnter() {
    MyUGUIScene::OnUGUIEnter();
    if (platform::Transform* parent = _tfLogoParent.Get()) {
        parent->SetLocalScale({0.75f, 0.75f, 0.75f});
        platform::Tweens::Scale(parent, 1.0f, 2.0f)->SetEase(platform::Ease::OutQuad);
    }
    if (platform::Image* logo = _imgLogo.Get()) {
        // Fully transparent at first, so the logo does not flash before its fade. The sequence
        // lasts 0.5 + 1.75 + 0.75 = 3 seconds, while the parent grows from 0.75 to full size
        // during the first 2.
        logo->SetColor(platform::Color{1, 1, 1, 0});
        auto sequence = platform::Tweens::NewSequence();
        auto fadeIn = platform::Tweens::Fade(logo, 1.0f, 0.5f);
        fadeIn->SetEase(platform::Ease::OutQuad);
        auto fadeOut = platform::Tweens::Fade(logo, 0.0f, 0.75f);
        fadeOut->SetEase(platform::Ease::InQuad);
        sequence->Append(fadeIn);
        sequence->AppendInterval(1.75f);
        sequence->Append(fadeOut);
    }
    // Raises a lower target only; a target already above 60 is kept.
    if (platform::Application::TargetFrameRate() < 60) platform::Application::SetTargetFrameRate(60);
}

bool SplashScene::OnUGUIVisible() { return MyUGUIScene::OnUGUIVisible(); }

void SplashScene::OnUGUIUpdate(float deltaTime) {
    MyUGUIScene::OnUGUIUpdate(deltaTime);
    platform::GameObject* host = _ServicesHost();
    switch (_loadingStep) {
        case ELoadingStep::Analytics_Initialize:
            // The configuration records are filled at once, so later steps can read them, while
            // the service itself starts a second later. That callback captures nothing of the
            // scene, so it is not tied to Life().
            AnalyticsManager::LoadDefaultConfig();
            MyCoroutiner::ExecuteAfterDelayTime(1.0f, [] { AnalyticsManager::Initialize(); });
            _loadingStep = ELoadingStep::Ads_Initialize;
            break;
        case ELoadingStep::Ads_Initialize:
            if (MyAdsManager* ads = MyAdsManager::Instance()) ads->Initialize([] {});
            _loadingStep = ELoadingStep::ServicesStarter_Enable;
            break;
        case ELoadingStep::ServicesStarter_Enable:
            if (host != nullptr) host->AddComponent<ServicesStarter>();
            _loadingStep = ELoadingStep::GDPR_Enable;
            break;
        case ELoadingStep::GDPR_Enable:
            if (host != nullptr) host->AddComponent<GDPR>();
            _loadingStep = ELoadingStep::GameCenter_Initialize;
            break;
        case ELoadingStep::GameCenter_Initialize:
            // Both callbacks are handed over and the step moves on in the same update, so a slow
            // or absent sign-in does not hold back the main menu.
            GameCenterManager::Initialize(
                [] {
                    GameCenterManager::PostLeaderboardChallenge();
                    GameCenterManager::PostLeaderboardEndless();
                    GameCenterManager::PostLeaderboardLimitedTime();
                    GameCenterManager::PostLeaderboardTimeBomb();
                },
                [] { ProfileManager::Instance().SyncCloudProfile(); });
            _loadingStep = ELoadingStep::ReOpenAds_Enable;
            break;
        case ELoadingStep::ReOpenAds_Enable: {
            if (host != nullptr) host->AddComponent<ReOpenAdsManager>();
            // The callback writes to this scene, so it is given Life(). The step is set to waiting
            // right after, and later updates do nothing until the second has passed.
            MyCoroutiner::ExecuteAfterDelayTime(1.0f, [this] { _loadingStep = ELoadingStep::Done; }, Life());
            _loadingStep = ELoadingStep::ReOpenAds_Waiting;
            break;
        }
        case ELoadingStep::ReOpenAds_Waiting:
            break;
        case ELoadingStep::Done:
            // The step stays at Done, so this case runs again if the scene gets another update
            // before it leaves. The component test keeps a second LocalNotificationManager from
            // being added.
            if (host != nullptr && host->GetComponent<LocalNotificationManager>() == nullptr)
                host->AddComponent<LocalNotificationManager>();
            if (MyUGUIManager* manager = MyUGUIManager::Instance())
                manager->ShowScene(ESceneID::MainMenuScene, false, true);
            break;
    }
}

void SplashScene::OnUGUIExit() { MyUGUIScene::OnUGUIExit(); }

bool SplashScene::OnUGUIInvisible() { return MyUGUIScene::OnUGUIInvisible(); }
