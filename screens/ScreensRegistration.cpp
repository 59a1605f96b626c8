/*
 * Ties names to the C++ classes of scenes, popups and layout components, each kind in its own
 * registry, so the registries must be filled here before one of these names is looked up.
 */
#include "screens/ScreensRegistration.h"

#include "platform/TypeRegistry.h"
#include "play/GameStarBarView.h"
#include "screens/ExtraOfferPopups.h"
#include "screens/FreeGiftPopup.h"
#include "screens/GamesServicePopup.h"
#include "screens/LuckywheelPopup.h"
#include "screens/MainMenuScene.h"
#include "screens/PausePopup.h"
#include "screens/PlaceholderAdPopup.h"
#include "screens/ResultPopup.h"
#include "screens/RulePopup.h"
#include "screens/SettingPopup.h"
#include "screens/SplashScene.h"
#include "ui/MyUGUIManager.h"

namespace ScreensRegistration {

// The strings are the lookup keys, so a name changed here must also change wherever it is used to
// ask for the class.
void RegisterClasses() {
    MyUGUIManager::SceneClasses().Ensure<SplashScene>("SplashScene");
    MyUGUIManager::SceneClasses().Ensure<MainMenuScene>("MainMenuScene");
    platform::ComponentTypes().Ensure<GameStarBarView>("GameStarBarView");  // the menu's star balance
    MyUGUIManager::PopupClasses().Ensure<SettingPopup>("SettingPopup");
    // One entry is enough for both kinds of rules, since the layout name is a constructor argument
    // and not part of the class.
    MyUGUIManager::PopupClasses().Ensure<RulePopup>("RulePopup");
    MyUGUIManager::PopupClasses().Ensure<PausePopup>("PausePopup");
    MyUGUIManager::PopupClasses().Ensure<FreeGiftPopup>("FreeGiftPopup");
    MyUGUIManager::PopupClasses().Ensure<ExtraStarPopup>("ExtraStarPopup");
    MyUGUIManager::PopupClasses().Ensure<ExtraTimePopup>("ExtraTimePopup");
    MyUGUIManager::PopupClasses().Ensure<ResultPopup>("ResultPopup");
    // A component inside the popup's layout, not a popup itself, hence the other registry;
    // ResultPopup keeps handles to these views.
    platform::ComponentTypes().Ensure<ResultRewardView>("ResultRewardView");
    MyUGUIManager::PopupClasses().Ensure<LuckywheelPopup>("LuckywheelPopup");
    platform::ComponentTypes().Ensure<LuckywheelCollectView>("LuckywheelCollectView");
    MyUGUIManager::PopupClasses().Ensure<GamesServicePopup>("GamesServicePopup");
    MyUGUIManager::PopupClasses().Ensure<PlaceholderAdPopup>("PlaceholderAdPopup");
}

}  // namespace ScreensRegistration
