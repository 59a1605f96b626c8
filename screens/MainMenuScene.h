// The main menu: the four mode buttons with their level labels, the timed free
// gift, settings and the games service's screens; the update reminder and the
// rating offer when it becomes visible; and the hidden tester mode on four
// invisible corner buttons.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/GameEnums.h"
#include "platform/Canvas.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/Tween.h"
#include "play/GameStarBarView.h"
#include "ui/MyUGUISceneBase.h"
#include "ui/widgets/MyUGUIButton.h"

class MainMenuScene : public MyUGUIScene {
public:
    // The corner buttons, in the order the tester sequence names them.
    enum class ECheatCorner : std::int32_t { TopLeft = 0, TopRight = 1, BotRight = 2, BotLeft = 3 };
    static constexpr int CHEAT_LENGTH = 16;
    // The tester mode's access code: the corner of each of the sixteen taps.
    static const std::array<ECheatCorner, CHEAT_LENGTH>& CheatSequence();

    MainMenuScene(ESceneID id, std::string prefabNameCanvas, bool isInitWhenLoadEngineScene, bool isHideHUD,
                  float fadeInDuration, float fadeOutDuration);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickChallenge(platform::PointerEventData& eventData);
    void _OnClickEndless(platform::PointerEventData& eventData);
    void _OnClickLimitedTime(platform::PointerEventData& eventData);
    void _OnClickTimeBomb(platform::PointerEventData& eventData);
    void _OnClickFreeGift(platform::PointerEventData& eventData);
    void _OnClickAchievement(platform::PointerEventData& eventData);
    void _OnClickLeaderboard(platform::PointerEventData& eventData);
    void _OnClickSetting(platform::PointerEventData& eventData);
    void _OnClickCheatTopLeft(platform::PointerEventData& eventData);
    void _OnClickCheatTopRight(platform::PointerEventData& eventData);
    void _OnClickCheatBotRight(platform::PointerEventData& eventData);
    void _OnClickCheatBotLeft(platform::PointerEventData& eventData);

    int Cheat() const { return _cheat; }
    bool IsFreeGiftAnimating() const { return _sequenceFreeGift != nullptr; }
    MyUGUIButton* ButtonOfMode(EGameMode mode) const;
    MyUGUIButton* ButtonFreeGift() const { return _buttonFreeGift.Get(); }

private:
    enum class ECheatState : std::int32_t { None = 0, X100 = 1, X10 = 2, X1 = 3 };

    ECheatState _CheatState() const;
    void _OnClickCheat(ECheatCorner corner);
    void _OnClickMode(EGameMode mode);
    void _CheatMode(EGameMode mode, ECheatState state);
    void _StartGame(EGameMode mode, bool isNewGame);
    void _PreloadVideo(std::function<void()> next);
    void _PreloadInterstitial(std::function<void()> next);
    void _ShowStoreDialog(const std::string& title, const std::string& body, const std::string& right,
                          std::function<void()> onLeft, std::function<void()> onRight);
    void _StopButtonFreeGift();
    void _ResetButtonFreeGift();
    void _UpdateBackground();
    void _UpdateLevels();
    void _UpdateFreeGift();
    void _UpdateStar();
    void _AddListeners();

    platform::Handle<platform::Image> _imageBackground;
    platform::Handle<MyUGUIButton> _btnCheatTopLeft;
    platform::Handle<MyUGUIButton> _btnCheatTopRight;
    platform::Handle<MyUGUIButton> _btnCheatBotRight;
    platform::Handle<MyUGUIButton> _btnCheatBotLeft;
    platform::Handle<MyUGUIButton> _buttonChallengeMode;
    platform::Handle<MyUGUIButton> _buttonEndlessMode;
    platform::Handle<MyUGUIButton> _buttonLimitedTimeMode;
    platform::Handle<MyUGUIButton> _buttonTimeBombMode;
    platform::Handle<MyUGUIButton> _buttonAchievement;
    platform::Handle<MyUGUIButton> _buttonLeaderboard;
    platform::Handle<MyUGUIButton> _buttonSetting;
    platform::Handle<MyUGUIButton> _buttonFreeGift;
    platform::Handle<platform::CanvasGroup> _canvasGroupFreeGift;
    platform::Handle<platform::Transform> _transformBotBar;
    platform::Handle<platform::Transform> _transformTallBotBar;
    // The star balance at the top ("TopBar/StarBar"), where the lucky wheel's stars land.
    platform::Handle<GameStarBarView> _starBarView;
    std::int32_t _cheat = 0;
    bool _isCheckOfferRating = false;
    platform::TweenPtr _tweenerFreeGift;
    platform::SequencePtr _sequenceFreeGift;
    // Listener ids of the twelve buttons, in the order they were added.
};
