// The game screen: layout lookup, the screen's callbacks and the helpers its
// flows share. The flows live in GameScene*.cpp by concern (see GameScene.h).
#include "play/GameScene.h"

#include <string>

#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyApplicationEvent.h"
#include "foundation/MyEncryptedNumber.h"
#include "foundation/MyUtilitiesLookup.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "play/GameItemButton.h"
#include "play/GameStarBarView.h"
#include "play/GameTimeBarView.h"
#include "ui/MyUGUIManager.h"
#include "ui/widgets/MyUGUIButton.h"

namespace {

// One opener shared by every GameScene. Being a local static, it is built on first use, so
// SetPopupOpener does not depend on the order in which files initialise their globals.
GameScene::PopupOpener& Opener() {
    static GameScene::PopupOpener opener;
    return opener;
}

// Returns null both when the path leads nowhere and when the object there has no T, so a caller
// cannot tell the two apart.
template <class T>
T* FindComponent(const platform::GameObject* root, std::string_view path) {
    platform::GameObject* go = MyUtilities::FindObject(root, path);
    if (go == nullptr) return nullptr;
    // The object itself and its transform are not fetched through GetComponent, so each has its
    // own branch, chosen at compile time.
    if constexpr (std::is_same_v<T, platform::GameObject>) {
        return go;
    } else if constexpr (std::is_same_v<T, platform::Transform>) {
        return go->GetTransform();
    } else {
        return go->GetComponent<T>();
    }
}

}  // namespace

// The handles stay empty after construction; the layout is looked up only in OnUGUIInit.
GameScene::GameScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene, bool isHideHUD,
                     float fadeInDuration, float fadeOutDuration)
    : MyUGUIScene(id, std::move(prefabNameCanvas), isInitWhenLoadEngineScene, isHideHUD, fadeInDuration,
                  fadeOutDuration) {}

// Replaces the opener for all game screens at once. Passing an empty function brings back the
// screen manager's ShowPopup.
void GameScene::SetPopupOpener(PopupOpener opener) { Opener() = std::move(opener); }

EGameMode GameScene::_Mode() const { return DataManager::Instance().GameMode(); }

// The star count is kept only in encrypted form, so read it here and write it through _SetStar; a
// plain number put into _encryptedStar would be decrypted into something else.
int GameScene::Star() const { return MyEncryptedNumber::DecryptInt(_encryptedStar); }

void GameScene::_SetStar(int star) { _encryptedStar = MyEncryptedNumber::EncryptInt(star); }

// Null means either a type without a button on this screen or a button the layout lacks.
GameItemButton* GameScene::ItemButton(EGameItemType type) const {
    switch (type) {
        case EGameItemType::Shuffle: return _buttonShuffle.Get();
        case EGameItemType::Search: return _buttonSearch.Get();
        case EGameItemType::ExtraTime: return _buttonExtraTime.Get();
        case EGameItemType::DestroyBomb: return _buttonDestroyBomb.Get();
        case EGameItemType::Rocket: return _buttonRocket.Get();
        default: return nullptr;
    }
}

// The index must be 0 to 4, as it is not checked. Index 2, for example, picks ExtraTime and so
// returns _buttonExtraTime, which may be null.
GameItemButton* GameScene::_AllButton(int index) const {
    static const EGameItemType kOrder[] = {EGameItemType::Shuffle, EGameItemType::Search, EGameItemType::ExtraTime,
                                           EGameItemType::DestroyBomb, EGameItemType::Rocket};
    return ItemButton(kOrder[index]);
}

// The panel has no handle of its own: it is the parent of the background found at
// Board/Start/Background, that is Board/Start. Moving the background under another parent in the
// layout would change what gets shown and hidden.
platform::GameObject* GameScene::StartPanel() const {
    auto* tr = _transformStartBackground.Get();
    return tr && tr->Parent() ? tr->Parent()->GetGameObject() : nullptr;
}

// An opener that is set wins over the screen manager, even if it returns null. With neither of
// them the result is null and onClose is dropped without being called, so callers must not count
// on it to continue their flow.
MyUGUIPopup* GameScene::_OpenPopup(EPopupID id, PopupCallback onClose) {
    if (Opener()) return Opener()(id, std::move(onClose));
    if (auto* ui = MyUGUIManager::Instance()) return ui->ShowPopup(id, std::move(onClose));
    return nullptr;
}

// ---------------------------------------------------------------- screen callbacks

void GameScene::OnUGUIInit() {
    MyUGUIScene::OnUGUIInit();
    const platform::GameObject* root = GameObjectCanvas();
    // A missing node leaves its handle empty instead of stopping the setup, which is why later
    // code tests Get() before each use. The paths must match the node names in the canvas prefab.
    _imageBackground = FindComponent<platform::Image>(root, "Background");
    _starBarView = FindComponent<GameStarBarView>(root, "TopBar/StarBar");
    _timeBarView = FindComponent<GameTimeBarView>(root, "TopBar/TimeBar");
    _buttonPause = FindComponent<MyUGUIButton>(root, "TopBar/ButtonPause");
    _boardView = FindComponent<GameBoardView>(root, "Board");
    _gameObjectDestroyBombEffect = FindComponent<platform::GameObject>(root, "Board/DestroyBombEffect");
    _gameObjectBombExplosion = FindComponent<platform::GameObject>(root, "Board/BombExplosion");
    _transformStartBackground = FindComponent<platform::Transform>(root, "Board/Start/Background");
    _textStartLevel = FindComponent<platform::Text>(root, "Board/Start/Level");
    _buttonShuffle = FindComponent<GameItemButton>(root, "BotBar/Shuffle/ButtonShuffle");
    _buttonSearch = FindComponent<GameItemButton>(root, "BotBar/Search/ButtonSearch");
    _buttonExtraTime = FindComponent<GameItemButton>(root, "BotBar/ExtraTime/ButtonExtraTime");
    _buttonDestroyBomb = FindComponent<GameItemButton>(root, "BotBar/DestroyBomb/ButtonDestroyBomb");
    _buttonRocket = FindComponent<GameItemButton>(root, "BotBar/Rocket/ButtonRocket");
    _transformBotBar = FindComponent<platform::Transform>(root, "BotBar");
    _transformRocketBotLeft = FindComponent<platform::Transform>(root, "RocketBotLeft");
    _transformRocketTopRight = FindComponent<platform::Transform>(root, "RocketTopRight");
    if (_boardView.Get() == nullptr || _timeBarView.Get() == nullptr || _starBarView.Get() == nullptr)
        platform::Log::Error("GameScene: the layout lacks the board or a top bar; the level cannot be played");

    // A short screen takes the normal positions even with a notch; only a device that is both not
    // short and notched uses the Notch set.
    const bool isNormal = DataManager::Instance().IsShortScreen() || !MyUtilities::IsDeviceNotch();
    const std::string variant = isNormal ? "Positions/Normal/" : "Positions/Notch/";
    // The top bar is moved once, here. If the bar or its anchor is missing, it stays where the
    // layout puts it.
    if (auto* topBar = FindComponent<platform::Transform>(root, "TopBar"))
        if (auto* anchor = FindComponent<platform::Transform>(root, variant + "TopBar"))
            topBar->SetLocalPosition(anchor->LocalPosition());
    // For the bottom bar and the board only the anchors are remembered; neither is moved at this
    // point.
    _transformTallBotBar = FindComponent<platform::Transform>(root, variant + "Tall/BotBar");
    _transformTallBoard = FindComponent<platform::Transform>(root, variant + "Tall/Board");
}

void GameScene::OnUGUIEnter() {
    MyUGUIScene::OnUGUIEnter();
    // Listeners added through the base go at exit; the others are tied to the screen's life.
    auto onClick = [this](MyUGUIButton* button, Callback handler) {
        // A button the layout lacks is skipped and simply gets no listener. The wrapper drops the
        // pointer data, so the handlers can take no arguments.
        if (button != nullptr)
            AddListener(button->OnEventPointerClick(), [handler](platform::PointerEventData&) { handler(); });
    };
    if (auto* bar = _starBarView.Get()) onClick(bar->ButtonPlus(), [this] { _OnClickAddStar(); });
    if (auto* bar = _timeBarView.Get()) {
        onClick(bar->ButtonPlus(), [this] { _OnClickAddTime(); });
        // OnEnd is a single callback slot, not a listener list, so the base does not drop it;
        // OnUGUIExit clears it by hand.
        bar->OnEnd = Life().Bind([this] { _OnDefeat(); });
    }
    onClick(_buttonPause.Get(), [this] { _OnClickPause(); });
    // The count must equal the length of kOrder in _AllButton: a larger one reads past the array,
    // a smaller one leaves buttons without a click.
    for (int i = 0; i < 5; ++i)
        if (GameItemButton* item = _AllButton(i)) {
            // The click holds a handle, not the raw pointer, so a click after the button is gone
            // does nothing.
            platform::Handle<GameItemButton> handle(item);
            onClick(item->Button(), [this, handle] {
                if (auto* b = handle.Get()) _OnClickItem(b);
            });
        }
    // The two events have opposite senses: pause reports true on leaving, focus reports true on
    // coming back, hence the negation below. Both end in the same handler, which may therefore get
    // the same value twice in a row. The returned ids are kept because OnUGUIExit needs them to
    // remove the listeners.
    _applicationPauseListener =
        MyApplicationEvent::AddApplicationPause(Life().Bind([this](bool isPause) { _OnLeaveApplication(isPause); }));
    _applicationFocusListener =
        MyApplicationEvent::AddApplicationFocus(Life().Bind([this](bool isFocus) { _OnLeaveApplication(!isFocus); }));

    if (auto* image = _imageBackground.Get())
        if (auto* assets = AssetManager::Instance())
            image->SetSprite(assets->GetSpriteBackground(ProfileManager::Instance().ThemeBackgroundIndex()));
    // OnUGUIExit leaves both ids at -1; each visit starts them from 0 again.
    _loadRewardedAdId = 0;
    _loadIntertitialAdId = 0;

    const EGameMode mode = _Mode();
    ProfileManager& profile = ProfileManager::Instance();
    auto level = DataManager::Instance().GetLevel(mode, profile.GetLevel(mode));
    // The profile can point to a level that does not exist in this mode. No board is built then,
    // and the return skips the saved game as well.
    if (level == nullptr) {
        platform::Log::Error("GameScene: no level " + std::to_string(profile.GetLevel(mode)) +
                             " in this mode; back to the main menu");
        // Leaves _levelModel empty, which OnUGUIVisible reads as the sign to go to the main menu.
        _ClearScreen();
        return;
    }
    // A saved game that does not fit the level is dropped by the profile.
    std::optional<GameSaveModel> saved = profile.LoadGame(mode, *level);
    // A save with timestamp 0 counts as no save, so the level starts afresh.
    if (saved && saved->SaveTimestamp > 0)
        _CreateBoard(*level, std::move(saved));
    else
        _CreateBoard(*level, std::nullopt);
}

bool GameScene::OnUGUIVisible() {
    const bool isDone = MyUGUIScene::OnUGUIVisible();
    // Until the base reports that it is done, nothing is shown and false is passed on.
    if (!isDone) return false;
    // A timestamp of 0 marks a new board and passes true as isShowBoard; a restored one, with a
    // timestamp above 0, passes false.
    if (_levelModel)
        _ShowBoard(_gameSaveModel.SaveTimestamp == 0, true);
    else
        _ShowMainMenu();
    return true;
}

// Nothing of an earlier board stays: no tiles, no countdown, no banner, no play.
void GameScene::_ClearScreen() {
    // Comes first so that no delayed step of the old board is left to act on the state reset
    // below.
    _boardLife.Renew();
    _levelModel.reset();
    _gameSaveModel = GameSaveModel{};
    _isStarted = false;
    _isProcessing = false;
    _isFindRocketTarget = false;
    // The selected tile belongs to the board cleared next, so the selection is let go before it.
    _selectedPieceView = nullptr;
    if (GameBoardView* board = _boardView.Get()) {
        board->Clear();
        board->GetGameObject()->SetActive(false);
    }
    if (GameTimeBarView* bar = _timeBarView.Get()) bar->GetGameObject()->SetActive(false);
    // The effects and the start panel sit under Board and vanish with it, but they are also
    // switched off themselves; otherwise they would reappear as soon as the board is activated
    // again.
    if (auto* go = _gameObjectDestroyBombEffect.Get()) go->SetActive(false);
    if (auto* go = _gameObjectBombExplosion.Get()) go->SetActive(false);
    if (auto* panel = StartPanel()) panel->SetActive(false);
}

void GameScene::OnUGUIExit() {
    MyUGUIScene::OnUGUIExit();  // drops the click listeners
    if (auto* bar = _timeBarView.Get()) bar->OnEnd = nullptr;
    MyApplicationEvent::RemoveApplicationPause(_applicationPauseListener);
    MyApplicationEvent::RemoveApplicationFocus(_applicationFocusListener);
    // Zero is also the initial value of both fields, so no id of a removed listener stays behind.
    _applicationPauseListener = _applicationFocusListener = 0;
    // Stops every preload chain at its next step.
    _loadRewardedAdId = -1;
    // A chain compares its own id with the stored one after each wait, and -1 differs from any id
    // counted up from 0.
    _loadIntertitialAdId = -1;
}

bool GameScene::OnUGUIInvisible() { return MyUGUIScene::OnUGUIInvisible(); }

// The back key takes the same path as the pause button, so a change to _OnClickPause affects both.
void GameScene::OnUGUIBackKey() { _OnClickPause(); }
