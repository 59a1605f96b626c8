/*
 * Plays a pretend ad as a popup and reports its course through the callbacks of the Showing it
 * holds. Open shows the popup and hands it the showing; the countdown waits until the popup is
 * visible, then each update takes time off it, and a rewarded ad pays out at zero. The buttons and
 * the back key only record how the ad ended and hide the popup; OnUGUIInvisible does the
 * reporting. A static flag, set in SetData and cleared after hiding, keeps a second ad out in the
 * meantime.
 */
#include "screens/PlaceholderAdPopup.h"

#include <cmath>
#include <memory>

#include "foundation/MyUtilitiesLookup.h"
#include "platform/Log.h"
#include "screens/ScreenTexts.h"
#include "ui/MyUGUIManager.h"

PlaceholderAdPopup::PlaceholderAdPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

// Refusals are reported through failedToOpen, if set, and leave an ad already on screen untouched.
void PlaceholderAdPopup::Open(platform::PlaceholderAdsService::Showing showing) {
    if (_isPlaying) {
        // One ad on screen at a time: a second one fails to open.
        if (showing.failedToOpen) showing.failedToOpen();
        return;
    }
    MyUGUIManager* manager = MyUGUIManager::Instance();
    // Null covers three cases: no manager, no popup returned, or a popup of another class.
    auto* popup = manager != nullptr ? dynamic_cast<PlaceholderAdPopup*>(manager->ShowPopup(EPopupID::PlaceholderAdPopup))
                                     : nullptr;
    if (popup == nullptr) {
        platform::Log::Error("[PlaceholderAdPopup] Open(): the placeholder could not be shown; the ad fails to open.");
        if (showing.failedToOpen) showing.failedToOpen();
        return;
    }
    popup->SetData(std::move(showing));
}

void PlaceholderAdPopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    platform::GameObject* root = GameObject();
    auto button = [root](const char* path) {
        platform::GameObject* go = MyUtilities::FindObject(root, path);
        return platform::Handle<MyUGUIButton>(go ? go->GetComponent<MyUGUIButton>() : nullptr);
    };
    _buttonSkip = button("ButtonSkip");
    _buttonClose = button("CloseCorner/ButtonClose");
    _buttonFail = button("ButtonFail");
    if (platform::GameObject* go = MyUtilities::FindObject(root, "Frame/Countdown"))
        _textCountdown = go->GetComponent<platform::Text>();
    // Only logged: later code tests each handle before use, so the popup carries on with the
    // widgets it has.
    if (!_buttonSkip || !_buttonClose || !_buttonFail || !_textCountdown)
        platform::Log::Error("[PlaceholderAdPopup] OnUGUIInit(): the layout \"" + PrefabName() +
                             "\" lacks a button or the countdown.");
}

// Resets all state, so nothing of an earlier showing on the same object remains. The ending starts
// as Closed, which is what gets reported if the popup goes without a button.
void PlaceholderAdPopup::SetData(platform::PlaceholderAdsService::Showing showing) {
    _showing = std::move(showing);
    _isPlaying = true;
    _secondsLeft = _IsRewarded() ? REWARDED_SECONDS : INTERSTITIAL_SECONDS;
    // Holds the countdown still until OnUGUIVisible sets it.
    _isOpened = false;
    _isRewardGranted = false;
    _end = EEnd::Closed;
    _Refresh();
}

void PlaceholderAdPopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    // The listeners hold the popup weakly: a click after its destruction does nothing, and the
    // lock keeps it alive while a handler runs.
    std::weak_ptr<MyUGUIBase> weak = weak_from_this();
    using Handler = void (PlaceholderAdPopup::*)(platform::PointerEventData&);
    const std::pair<MyUGUIButton*, Handler> entries[3] = {{_buttonSkip.Get(), &PlaceholderAdPopup::_OnClickSkip},
                                                          {_buttonClose.Get(), &PlaceholderAdPopup::_OnClickClose},
                                                          {_buttonFail.Get(), &PlaceholderAdPopup::_OnClickFail}};
    for (int i = 0; i < 3; ++i) {
        // An id of 0 means no listener; it stays so for a missing button, and OnUGUIExit then
        // skips it.
        _listenerIds[i] = 0;
        if (entries[i].first == nullptr) continue;
        Handler handler = entries[i].second;
        _listenerIds[i] = entries[i].first->OnEventPointerClick().AddListener([weak, handler](platform::PointerEventData& e) {
            if (auto self = std::static_pointer_cast<PlaceholderAdPopup>(weak.lock())) ((*self).*handler)(e);
        });
    }
    // SetData refreshes too, so the widgets are right whichever of the two runs last.
    _Refresh();
}

bool PlaceholderAdPopup::OnUGUIVisible() {
    const bool done = MyUGUIPopup::OnUGUIVisible();
    // The flag lets opened be reported once per showing, even if this is called again.
    if (done && !_isOpened) {
        _isOpened = true;
        if (_showing.opened) _showing.opened();
    }
    return done;
}

void PlaceholderAdPopup::OnUGUIUpdate(float deltaTime) {
    if (!_isOpened || _secondsLeft <= 0.0f) return;
    // Clamped at zero: with 0.01 left and a step of 0.016 the result is 0, and the next update
    // returns early. The reward is thus paid, and the close button shown, in the one update that
    // reaches zero.
    _secondsLeft = std::max(0.0f, _secondsLeft - deltaTime);
    if (_secondsLeft <= 0.0f && _IsRewarded() && !_isRewardGranted) {
        _isRewardGranted = true;
        if (_showing.reward) _showing.reward();
    }
    _Refresh();
}

std::string PlaceholderAdPopup::CountdownText() const {
    if (_secondsLeft > 0.0f) {
        // Rounded up, so 4.2 seconds read as 5 and 0.1 as 1; a 0 is not shown while time remains.
        const long long seconds = static_cast<long long>(std::ceil(_secondsLeft));
        return ScreenTexts::Format(ScreenTexts::Text(_IsRewarded() ? "AD_PLACEHOLDER_REWARD_IN" : "AD_PLACEHOLDER_CLOSE_IN"),
                                   seconds);
    }
    return ScreenTexts::Text(_IsRewarded() ? "AD_PLACEHOLDER_REWARD_EARNED" : "AD_PLACEHOLDER_DONE");
}

// While counting: Skip and "Can't play"; once done: the close button.
void PlaceholderAdPopup::_Refresh() {
    const bool isCounting = _secondsLeft > 0.0f;
    if (MyUGUIButton* b = _buttonSkip.Get()) b->GetGameObject()->SetActive(isCounting);
    if (MyUGUIButton* b = _buttonFail.Get()) b->GetGameObject()->SetActive(isCounting);
    if (MyUGUIButton* b = _buttonClose.Get()) b->GetGameObject()->SetActive(!isCounting);
    if (platform::Text* t = _textCountdown.Get()) {
        const std::string text = CountdownText();
        // Updates come far more often than the shown second changes, so an unchanged text is not
        // set again.
        if (t->GetText() != text) t->SetText(text);
    }
}

// Works only in the Update state: a click while the popup is still appearing or already hiding
// cannot alter the recorded ending.
void PlaceholderAdPopup::_End(EEnd end) {
    if (State() != EBaseState::Update) return;
    _end = end;
    Hide();
}

void PlaceholderAdPopup::_OnClickSkip(platform::PointerEventData&) { _End(EEnd::Closed); }
void PlaceholderAdPopup::_OnClickClose(platform::PointerEventData&) { _End(EEnd::Closed); }
void PlaceholderAdPopup::_OnClickFail(platform::PointerEventData&) { _End(EEnd::FailedToOpen); }
// Ends the ad like Skip or Close. Before zero no reward has been paid, after it the reward stays
// paid.
void PlaceholderAdPopup::OnUGUIBackKey() { _End(EEnd::Closed); }

void PlaceholderAdPopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();
    MyUGUIButton* buttons[3] = {_buttonSkip.Get(), _buttonClose.Get(), _buttonFail.Get()};
    for (int i = 0; i < 3; ++i) {
        // Takes off what OnUGUIEnter added, and resets the ids so that no listener is removed
        // twice.
        if (buttons[i] != nullptr && _listenerIds[i] != 0) buttons[i]->OnEventPointerClick().RemoveListener(_listenerIds[i]);
        _listenerIds[i] = 0;
    }
}

// However the popup went (a button, the back key, a screen change), the ad ends once.
bool PlaceholderAdPopup::OnUGUIInvisible() {
    const bool done = MyUGUIPopup::OnUGUIInvisible();
    if (!done) return false;
    // The showing is moved out and the playing flag cleared before a callback runs, so that
    // callback may open the next ad at once without being refused.
    platform::PlaceholderAdsService::Showing showing = std::move(_showing);
    _showing = {};
    _isPlaying = false;
    // One ending or the other is reported, not both: a failed ad without a failedToOpen callback
    // does not fall back to closed.
    if (_end == EEnd::FailedToOpen) {
        if (showing.failedToOpen) showing.failedToOpen();
    } else if (showing.closed) {
        showing.closed();
    }
    return true;
}
