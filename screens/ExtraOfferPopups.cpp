/*
 * Two popups that offer stars or seconds and report the player's choice through callbacks.
 * OnUGUIInit finds the widgets, SetData computes the amounts and fills the texts, and OnUGUIEnter
 * attaches the clicks. The amounts are kept in fields, so a tap hands over what was computed for
 * display. Granting, paying and closing are left to the callbacks.
 */
#include "screens/ExtraOfferPopups.h"

#include <algorithm>
#include <memory>

#include "content/MyResourceManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "screens/ScreenClicks.h"
#include "screens/ScreenTexts.h"
#include "services/AnalyticsManager.h"
#include "services/OfferPreload.h"

namespace {

// Gives a null handle when the object or its component is missing, which is why the texts and
// images are checked before use.
template <class T>
platform::Handle<T> Find(platform::GameObject* root, const char* path) {
    platform::GameObject* go = MyUtilities::FindObject(root, path);
    return platform::Handle<T>(go ? go->GetComponent<T>() : nullptr);
}

}  // namespace

// ---- extra stars ----

ExtraStarPopup::ExtraStarPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

// Half the highest level, rounded down and capped at 100, on top of 200: level 50 gives 225, level
// 200 and above give 300.
int ExtraStarPopup::BaseStar(int highestLevel) { return std::min(highestLevel / 2, 100) + 200; }

// The bonus grows in shrinking steps: 20 points for each of the first five, 10 up to the tenth,
// then 5 up to the cap. So 0 gives 100, 5 gives 200, 6 gives 210, 10 gives 250, 11 gives 255, and
// 20 or more give 300. A negative count is treated as 0.
int ExtraStarPopup::MultiplierPercent(int q) {
    int bonus = 0;
    if (q <= 5)
        bonus = 20 * std::max(q, 0);
    else if (q <= 10)
        bonus = 10 * q + 50;
    else
        bonus = std::min(5 * q + 100, 200);
    return 100 + bonus;
}

// The fraction is cut off: level 50 with a count of 10 is 2.5 x 225 = 562.5, which pays 562.
int ExtraStarPopup::WatchStar(int highestLevel, int watchedQuantity) {
    const float m = static_cast<float>(MultiplierPercent(watchedQuantity)) / 100.0f;
    return static_cast<int>(m * static_cast<float>(BaseStar(highestLevel)));
}

// Shows the two factors, not the product, as in "225 x 250%". It reads the same profile values as
// UpdatePrize, so text and amount belong together.
std::string ExtraStarPopup::WatchStarText() const {
    const ProfileManager& p = ProfileManager::Instance();
    return std::to_string(BaseStar(p.GetHighestLevel())) + " x " +
           std::to_string(MultiplierPercent(p.WatchExtraMoneyQuantity())) + "%";
}

void ExtraStarPopup::SetData(std::function<void()> onClickCloseCallback, std::function<void(int)> onClickWatchCallback) {
    _onClickCloseCallback = std::move(onClickCloseCallback);
    _onClickWatchCallback = std::move(onClickWatchCallback);
    UpdatePrize();
}

// Must run again when the highest level or the watched count changes, or a tap would hand over the
// old amount.
void ExtraStarPopup::UpdatePrize() {
    const ProfileManager& p = ProfileManager::Instance();
    _watchStar = WatchStar(p.GetHighestLevel(), p.WatchExtraMoneyQuantity());
    if (platform::Text* t = _textWatchStar.Get()) t->SetText(WatchStarText());
}

void ExtraStarPopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    _buttonClose = Find<MyUGUIButton>(GameObject(), "Container/ButtonClose");
    _buttonWatch = Find<MyUGUIButton>(GameObject(), "Container/ButtonWatch");
    _textWatchStar = Find<platform::Text>(GameObject(), "Container/WatchStar");
}

// Clicks are attached on every entry because the exit drops them. The widgets must have been found
// by then.
void ExtraStarPopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    ListenClicks(*this, {{_buttonClose.Get(), &ExtraStarPopup::_OnClickClose},
                         {_buttonWatch.Get(), &ExtraStarPopup::_OnClickWatch}});
    OfferPreload::Preload();
}

bool ExtraStarPopup::OnUGUIVisible() { return MyUGUIPopup::OnUGUIVisible(); }
void ExtraStarPopup::OnUGUIUpdate(float) {}

void ExtraStarPopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();  // drops the buttons' listeners
}

bool ExtraStarPopup::OnUGUIInvisible() { return MyUGUIPopup::OnUGUIInvisible(); }
// The back key does nothing here, so it does not trigger the close callback.
void ExtraStarPopup::OnUGUIBackKey() {}

// Only logs and reports; the popup does not close itself. An unset callback is skipped.
void ExtraStarPopup::_OnClickClose(platform::PointerEventData&) {
    AnalyticsManager::LogClickExtraStarPopupClose();
    if (_onClickCloseCallback) _onClickCloseCallback();
}

void ExtraStarPopup::_OnClickWatch(platform::PointerEventData&) {
    AnalyticsManager::LogClickExtraStarPopupWatch();
    if (_onClickWatchCallback) _onClickWatchCallback(_watchStar);
}

// ---- extra time ----

ExtraTimePopup::ExtraTimePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

int ExtraTimePopup::StarPrice(int highestLevel) {
    const int price = DataManager::Instance().GetItemStar(EGameItemType::ExtraTime, highestLevel);
    // Applies the remote percentage in whole numbers, then rounds down to a multiple of 5: 150 at
    // 75 percent is 112, which becomes 110. A result below 5 becomes 0.
    return ((price * AnalyticsManager::GetRemoteConfigAddTimeStarPercent()) / 100) / 5 * 5;
}

std::string ExtraTimePopup::SecondsText(int seconds) {
    return "+" + ScreenTexts::Format(ScreenTexts::Text("SECONDS_VALUE"), seconds);
}

// Price and seconds are read once here and kept, so a remote value that changes while the popup is
// open does not alter the offer.
void ExtraTimePopup::SetData(std::function<void()> onClickCloseCallback,
                             std::function<void(int, int)> onClickStarCallback,
                             std::function<void(int)> onClickWatchCallback) {
    _onClickCloseCallback = std::move(onClickCloseCallback);
    _onClickStarCallback = std::move(onClickStarCallback);
    _onClickWatchCallback = std::move(onClickWatchCallback);
    const ProfileManager& p = ProfileManager::Instance();
    _star = StarPrice(p.GetHighestLevel());
    _second = AnalyticsManager::GetRemoteConfigAddTimeSecond();
    if (platform::Text* t = _textStar.Get()) t->SetText(std::to_string(_star));
    if (platform::Text* t = _textStarTime.Get()) t->SetText(SecondsText(_second));
    if (platform::Text* t = _textWatchTime.Get()) t->SetText(SecondsText(_second));
    // A balance equal to the price is enough. This is judged only here, so SetData must run again
    // if the balance changes. The watch button does not depend on it.
    const bool affordable = p.Star() >= _star;
    if (MyUGUIButton* b = _buttonStar.Get()) {
        b->SetEnable(affordable);
        b->SetGray(!affordable);
    }
    // Null stands for the normal look and takes off the gray left by an earlier call. The icons
    // and the time text lie outside what the button's own SetGray is asked to do here, so they get
    // the material one by one.
    std::shared_ptr<platform::Material> material = affordable ? nullptr : MyResourceManager::GetMaterialGrayscale();
    if (platform::Image* i = _imageIconStar.Get()) i->SetMaterial(material);
    if (platform::Image* i = _imageIconStarTime.Get()) i->SetMaterial(material);
    if (platform::Text* t = _textStarTime.Get()) t->SetMaterial(material);
}

void ExtraTimePopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    platform::GameObject* root = GameObject();
    _buttonClose = Find<MyUGUIButton>(root, "Container/ButtonClose");
    _buttonStar = Find<MyUGUIButton>(root, "Container/ButtonStar");
    _buttonWatch = Find<MyUGUIButton>(root, "Container/ButtonWatch");
    // The paths mirror the nesting of the layout; the icon sits under the button's text, so moving
    // either there needs a change here.
    _imageIconStar = Find<platform::Image>(root, "Container/ButtonStar/Text/Icon");
    _imageIconStarTime = Find<platform::Image>(root, "Container/StarTime/Icon");
    _textStar = Find<platform::Text>(root, "Container/ButtonStar/Text");
    _textStarTime = Find<platform::Text>(root, "Container/StarTime");
    _textWatchTime = Find<platform::Text>(root, "Container/WatchTime");
}

void ExtraTimePopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    ListenClicks(*this, {{_buttonClose.Get(), &ExtraTimePopup::_OnClickClose},
                         {_buttonStar.Get(), &ExtraTimePopup::_OnClickStar},
                         {_buttonWatch.Get(), &ExtraTimePopup::_OnClickWatch}});
    OfferPreload::Preload();
}

bool ExtraTimePopup::OnUGUIVisible() { return MyUGUIPopup::OnUGUIVisible(); }
void ExtraTimePopup::OnUGUIUpdate(float) {}

void ExtraTimePopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();  // drops the buttons' listeners
}

bool ExtraTimePopup::OnUGUIInvisible() { return MyUGUIPopup::OnUGUIInvisible(); }
void ExtraTimePopup::OnUGUIBackKey() {}

void ExtraTimePopup::_OnClickClose(platform::PointerEventData&) {
    AnalyticsManager::LogClickExtraTimePopupClose();
    if (_onClickCloseCallback) _onClickCloseCallback();
}

// Passes the price together with the seconds, and no stars are deducted here.
void ExtraTimePopup::_OnClickStar(platform::PointerEventData&) {
    AnalyticsManager::LogClickExtraTimePopupStar();
    if (_onClickStarCallback) _onClickStarCallback(_star, _second);
}

// Watching gives the same number of seconds as paying, so only that number is passed.
void ExtraTimePopup::_OnClickWatch(platform::PointerEventData&) {
    AnalyticsManager::LogClickExtraTimePopupWatch();
    if (_onClickWatchCallback) _onClickWatchCallback(_second);
}
