// The desktop's stand-in for an advertisement: a full-screen placeholder with
// a countdown. A rewarded ad grants its reward when the countdown ends; Skip
// ends it before that (no reward), the close button after it; "Can't play"
// ends it as an ad that failed to open. Every way out reaches the ad network
// stand-in once, when the popup has finished hiding.
#pragma once

#include <string>

#include "platform/AdsService.h"
#include "platform/Text.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/widgets/MyUGUIButton.h"

class PlaceholderAdPopup : public MyUGUIPopup {
public:
    static constexpr float REWARDED_SECONDS = 5.0f;
    static constexpr float INTERSTITIAL_SECONDS = 3.0f;

    PlaceholderAdPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);
    ~PlaceholderAdPopup() override { _isPlaying = false; }

    // Opens the popup on `showing`; when it cannot open, the showing fails to open.
    static void Open(platform::PlaceholderAdsService::Showing showing);

    // The showing this popup plays; called right after the popup was asked for.
    void SetData(platform::PlaceholderAdsService::Showing showing);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickSkip(platform::PointerEventData& eventData);
    void _OnClickClose(platform::PointerEventData& eventData);
    void _OnClickFail(platform::PointerEventData& eventData);

    float SecondsLeft() const { return _secondsLeft; }
    bool IsRewardGranted() const { return _isRewardGranted; }
    std::string CountdownText() const;
    MyUGUIButton* ButtonSkip() const { return _buttonSkip.Get(); }
    MyUGUIButton* ButtonClose() const { return _buttonClose.Get(); }
    MyUGUIButton* ButtonFail() const { return _buttonFail.Get(); }

private:
    enum class EEnd { Closed, FailedToOpen };

    void _End(EEnd end);
    void _Refresh();
    bool _IsRewarded() const { return _showing.format == platform::AdFormat::Rewarded; }

    platform::Handle<platform::Text> _textCountdown;
    platform::Handle<MyUGUIButton> _buttonSkip;
    platform::Handle<MyUGUIButton> _buttonClose;
    platform::Handle<MyUGUIButton> _buttonFail;
    int _listenerIds[3] = {0, 0, 0};

    platform::PlaceholderAdsService::Showing _showing;
    float _secondsLeft = 0.0f;
    bool _isOpened = false;
    bool _isRewardGranted = false;
    EEnd _end = EEnd::Closed;
    // A placeholder is on screen (there is one such popup per manager).
    static inline bool _isPlaying = false;
};
