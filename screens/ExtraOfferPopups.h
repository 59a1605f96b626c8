// The game screen's two offer popups: stars for a rewarded video, and extra
// seconds on the countdown for stars or for a video. Both compute and show the
// offer and report the player's choice through callbacks; the game screen
// grants the reward and hides the popup.
#pragma once

#include <functional>
#include <string>

#include "platform/Image.h"
#include "platform/Text.h"
#include "play/GamePopups.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/widgets/MyUGUIButton.h"

class ExtraStarPopup : public MyUGUIPopup, public IGameExtraStarPopup {
public:
    ExtraStarPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    // The offer for a highest level and a count of videos already watched.
    static int WatchStar(int highestLevel, int watchedQuantity);
    static int BaseStar(int highestLevel);
    static int MultiplierPercent(int watchedQuantity);

    void SetData(std::function<void()> onClickCloseCallback, std::function<void(int)> onClickWatchCallback) override;
    void UpdatePrize() override;

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickClose(platform::PointerEventData& eventData);
    void _OnClickWatch(platform::PointerEventData& eventData);

    int GetWatchStar() const { return _watchStar; }
    std::string WatchStarText() const;

private:
    platform::Handle<MyUGUIButton> _buttonClose;
    platform::Handle<MyUGUIButton> _buttonWatch;
    platform::Handle<platform::Text> _textWatchStar;
    std::function<void()> _onClickCloseCallback;
    std::function<void(int)> _onClickWatchCallback;
    int _watchStar = 0;
};

class ExtraTimePopup : public MyUGUIPopup, public IGameExtraTimePopup {
public:
    ExtraTimePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    // The star price of the extra seconds at a highest level.
    static int StarPrice(int highestLevel);
    // What the two offers read for their seconds: "+120 s" in the language on.
    static std::string SecondsText(int seconds);

    void SetData(std::function<void()> onClickCloseCallback, std::function<void(int, int)> onClickStarCallback,
                 std::function<void(int)> onClickWatchCallback) override;

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickClose(platform::PointerEventData& eventData);
    void _OnClickStar(platform::PointerEventData& eventData);
    void _OnClickWatch(platform::PointerEventData& eventData);

    int Star() const { return _star; }
    int Second() const { return _second; }
    MyUGUIButton* ButtonStar() const { return _buttonStar.Get(); }

private:
    platform::Handle<MyUGUIButton> _buttonClose;
    platform::Handle<MyUGUIButton> _buttonStar;
    platform::Handle<MyUGUIButton> _buttonWatch;
    platform::Handle<platform::Image> _imageIconStar;
    platform::Handle<platform::Image> _imageIconStarTime;
    platform::Handle<platform::Text> _textStar;
    platform::Handle<platform::Text> _textStarTime;
    platform::Handle<platform::Text> _textWatchTime;
    std::function<void()> _onClickCloseCallback;
    std::function<void(int, int)> _onClickStarCallback;
    std::function<void(int)> _onClickWatchCallback;
    int _star = 0;
    int _second = 0;
};
