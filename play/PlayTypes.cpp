/*
 * The strings given here tie data to code: layout templates and the screen configuration refer to
 * these classes by name, so a string must change together with the data that uses it. The board
 * view registers its own types.
 */
#include "play/PlayTypes.h"

#include "board/GameBoardView.h"
#include "platform/TypeRegistry.h"
#include "play/GameItemButton.h"
#include "play/GameScene.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"
#include "play/StartIconView.h"
#include "ui/MyUGUIManager.h"

void RegisterPlayTypes() {
    GameBoardView::RegisterTypes();
    auto& types = platform::ComponentTypes();
    types.Ensure<GameItemButton>("GameItemButton");
    types.Ensure<GameStarBarView>("GameStarBarView");
    types.Ensure<GameTimeBarView>("GameTimeBarView");
    types.Ensure<StartIconView>("StartIconView");
    types.Ensure<ValentineStartIconView>("ValentineStartIconView");
    // The level screen, for the screen configuration's class name.
    MyUGUIManager::SceneClasses().Ensure<GameScene>("GameScene");
}
