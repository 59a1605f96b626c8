/*
 * Runs one loading view in two modes, Simple and Tips, and decides when it may disappear. Each
 * ShowSimple gets its own ID, and the view goes only when the last ID is hidden or timed out;
 * ShowTips has no IDs. All showings pass through _Show and all hidings through _Hide, which share
 * the start time, the show count and the ID list. Delayed hides and time-outs are routines that
 * hold a weak pointer and check the state again after waiting. Initialize must come first, since
 * without a view the show and hide calls do nothing visible.
 */
#include "ui/MyUGUILoadingIndicator.h"

#include <algorithm>

#include "foundation/MyCoroutiner.h"
#include "foundation/MyUtilitiesLookup.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "ui/MyUGUIManagerBase.h"
#include "ui/widgets/MyUGUIButton.h"

namespace {

using MyUtilities::EAnchorPivot;
using MyUtilities::EAnchorPreset;
using platform::Vector2;

float Now() { return static_cast<float>(platform::Engine::Current().GameTime()); }

platform::GameObject* NewRect(const std::string& name, platform::Transform* parent) {
    return platform::GameObject::Create<platform::RectTransform>(name, parent);
}

void Stretch(platform::GameObject* go) {
    MyUtilities::Anchor(*platform::GetRectTransform(go), EAnchorPreset::DualStretch, EAnchorPivot::MiddleCenter,
                        Vector2{0, 0}, Vector2{0, 0});
}

void Centered(platform::GameObject* go, float w, float h, float x, float y) {
    MyUtilities::Anchor(*platform::GetRectTransform(go), EAnchorPreset::MiddleCenter, EAnchorPivot::MiddleCenter, w,
                        h, x, y);
}

void AddImage(platform::GameObject* go, platform::Color color, bool raycast) {
    auto* image = go->AddComponent<platform::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
}

void AddLabel(platform::GameObject* go, const std::string& text, platform::Color color) {
    auto* label = go->AddComponent<platform::Text>();
    label->SetText(text);
    label->SetFontSize(40);
    label->SetColor(color);
    label->SetAlignment(platform::TextAnchor::MiddleCenter);
    label->SetHorizontalOverflow(platform::HorizontalWrapMode::Wrap);
    label->SetVerticalOverflow(platform::VerticalWrapMode::Overflow);
    // Labels take no pointer hits, so the text over ButtonCancel lets the click reach the button
    // below it.
    label->SetRaycastTarget(false);
}

// The names must equal those of the template's children, because _Show compares them to pick the
// child to turn on.
const char* ModeName(MyUGUILoadingIndicator::ELoadingType type) {
    switch (type) {
        case MyUGUILoadingIndicator::ELoadingType::Simple: return "Simple";
        case MyUGUILoadingIndicator::ELoadingType::Tips: return "Tips";
        case MyUGUILoadingIndicator::ELoadingType::None: return "None";
    }
    return "None";
}

}  // namespace

// Start and Stop must build the same key to meet: for ID 7 the suffix "_HideSimple7" gives
// "MyUGUILoadingIndicator_HideSimple7".
std::string MyUGUILoadingIndicator::_Key(const std::string& suffix) { return "MyUGUILoadingIndicator" + suffix; }

bool MyUGUILoadingIndicator::IsActive() const {
    platform::GameObject* go = _gameObject.Get();
    return go != nullptr && go->ActiveSelf();
}

platform::Transform* MyUGUILoadingIndicator::Transform() const {
    platform::GameObject* go = _gameObject.Get();
    return go ? go->GetTransform() : nullptr;
}

// Finds the parts by the names that CreateTemplate gives them. Each part is optional: one that is
// missing leaves its handle unset, and later code tests for that.
void MyUGUILoadingIndicator::Initialize(platform::GameObject* gameObject) {
    _gameObject = gameObject;
    if (gameObject == nullptr) return;
    platform::GameObject* tips = MyUtilities::FindObjectInFirstLayer(gameObject, "Tips");
    if (tips == nullptr) return;
    if (platform::GameObject* d = MyUtilities::FindObjectInFirstLayer(tips, "Description"))
        _textDescription = d->GetComponent<platform::Text>();
    if (platform::GameObject* t = MyUtilities::FindObjectInFirstLayer(tips, "Tips"))
        _textTips = t->GetComponent<platform::Text>();
    if (platform::GameObject* c = MyUtilities::FindObjectInFirstLayer(tips, "ButtonCancel")) {
        _buttonCancel = c->GetComponent<MyUGUIButton>();
        if (MyUGUIButton* button = _buttonCancel.Get()) {
            // Clears the click event first, so initializing again with the same view does not run
            // the cancel twice per click.
            button->OnEventPointerClick().RemoveAllListeners();
            // The button's event holds the listener, so a strong pointer here would keep the
            // indicator alive. The object must already be owned by a shared_ptr, or this weak
            // pointer is empty and clicks do nothing.
            std::weak_ptr<MyUGUILoadingIndicator> self = weak_from_this();
            button->OnEventPointerClick().AddListener([self](platform::PointerEventData& data) {
                if (auto indicator = self.lock()) indicator->_OnClickCancel(data);
            });
        }
    }
}

int MyUGUILoadingIndicator::ShowSimple(float timeOut, Callback timeOutCallback) {
    // IDs left from an earlier mode no longer count; a later HideSimple with one of them finds
    // nothing and returns.
    if (_loadingType != ELoadingType::Simple) _listSimpleID.clear();
    _loadingType = ELoadingType::Simple;
    // Without a view no ID is handed out; -1 is never in the list, so passing it to HideSimple is
    // harmless.
    if (!_gameObject) return -1;
    const int id = ++_countSimple;
    _listSimpleID.push_back(id);
    _Show();
    // The routine's key contains the ID, so each showing has its own time-out and HideSimple can
    // stop just that one.
    if (timeOut > 0)
        MyPrivateCoroutiner::Start(_Key("_HideSimple" + std::to_string(id)),
                                   _DoHideSimple(weak_from_this(), id, timeOut, std::move(timeOutCallback)));
    return id;
}

void MyUGUILoadingIndicator::HideSimple(int loadingID, float minLiveTime) {
    if (!_gameObject) return;
    auto it = std::find(_listSimpleID.begin(), _listSimpleID.end(), loadingID);
    if (it == _listSimpleID.end()) return;
    const std::string key = _Key("_HideSimple" + std::to_string(loadingID));
    // Ends the time-out of this ID, so its callback will not run after a hide by hand. The same
    // key also covers a delayed hide from an earlier call, which is then timed anew.
    MyPrivateCoroutiner::Stop(key);
    const float shown = Now() - _startingTime;
    // The time counts from the first showing since the last hide, not from this ID's own. With
    // minLiveTime 1 and 0.3 seconds shown, the ID stays for another 0.7 and is then removed by the
    // routine, without a callback.
    if (minLiveTime > 0 && shown < minLiveTime) {
        MyPrivateCoroutiner::Start(key, _DoHideSimple(weak_from_this(), loadingID, minLiveTime - shown, nullptr));
        return;
    }
    _listSimpleID.erase(it);
    // The view stays up while other IDs remain: hiding 4 out of {4, 5} only shortens the list.
    if (_listSimpleID.empty()) _Hide();
}

void MyUGUILoadingIndicator::ShowTips(const std::string& tips, const std::string& description, bool isThreeDots,
                                      float timeOut, Callback timeOutCallback, Callback cancelCallback) {
    if (_loadingType != ELoadingType::Tips) _listSimpleID.clear();
    _loadingType = ELoadingType::Tips;
    if (!_gameObject) return;
    // Replaced on each call, even by an empty one, so a cancel cannot run the callback of an
    // earlier showing.
    _onCancelCallback = std::move(cancelCallback);
    if (platform::Text* t = _textTips.Get()) t->SetText(tips);
    if (platform::Text* d = _textDescription.Get()) d->SetText(description);
    _Show();
    // For "Loading" the texts are "Loading.", "Loading.." and "Loading...", changed every 0.2
    // seconds, so a full round takes 0.6.
    if (isThreeDots && _textDescription)
        MyPrivateCoroutiner::Start(_DoChangeDescription(
            weak_from_this(), {description + ".", description + "..", description + "..."}, 0.2f));
    if (timeOut > 0)
        MyPrivateCoroutiner::Start(_Key("_HideTips"), _DoHideTips(weak_from_this(), timeOut, std::move(timeOutCallback)));
}

void MyUGUILoadingIndicator::Hide(float minLiveTime) {
    if (!_gameObject) return;
    const float shown = Now() - _startingTime;
    if (minLiveTime > 0 && shown < minLiveTime) {
        // At most one delayed hide is wanted; the newest request replaces the waiting one, with
        // its own remaining time.
        MyPrivateCoroutiner::Stop(_Key("_Hide"));
        // The ID list and the show count are passed as copies of this moment, so the routine can
        // later tell these showings from newer ones.
        MyPrivateCoroutiner::Start(_Key("_Hide"),
                                   _DoHide(weak_from_this(), minLiveTime - shown, _listSimpleID, _countShow));
        return;
    }
    _Hide();
}

void MyUGUILoadingIndicator::_Show() {
    platform::GameObject* go = _gameObject.Get();
    if (go == nullptr) return;
    // A negative start time means not shown. Showing again while visible keeps the first time, so
    // minimum live times run from when the view appeared.
    if (_startingTime < 0) _startingTime = Now();
    ++_countShow;
    const std::string mode = ModeName(_loadingType);
    // Exactly the children named like the mode become active, which also turns off the view of the
    // other mode.
    for (platform::Transform* child : go->GetTransform()->Children())
        child->GetGameObject()->SetActive(child->GetGameObject()->Name() == mode);
    go->GetTransform()->SetAsLastSibling();
    go->SetActive(true);
    // Runs after the active flag has changed, here and in _Hide, so that an IsActive() read during
    // the update is current.
    MyUGUIManagerBase::Instance()->UpdatePopupOverlay();
}

void MyUGUILoadingIndicator::_Hide() {
    platform::GameObject* go = _gameObject.Get();
    if (go == nullptr) return;
    _startingTime = -1;
    // With the list empty, time-out routines of these IDs that are still waiting find nothing and
    // end without their callbacks.
    _listSimpleID.clear();
    go->SetActive(false);
    MyUGUIManagerBase::Instance()->UpdatePopupOverlay();
}

void MyUGUILoadingIndicator::_OnClickCancel(platform::PointerEventData&) {
    Hide(0);
    if (_onCancelCallback) {
        // Moved out before the call, so it runs once and may itself call ShowTips with a new
        // cancel callback without overwriting the function being run.
        Callback callback = std::move(_onCancelCallback);
        _onCancelCallback = nullptr;
        callback();
    }
}

// Serves both as the time-out, with a callback, and as the delayed part of HideSimple, with none.
// It is static and takes a weak pointer, so waiting does not keep the indicator alive.
platform::Routine MyUGUILoadingIndicator::_DoHideSimple(std::weak_ptr<MyUGUILoadingIndicator> self, int loadingID,
                                                        float delayTime, Callback callback) {
    co_await platform::WaitForSeconds(delayTime);
    auto indicator = self.lock();
    if (!indicator || indicator->_loadingType != ELoadingType::Simple) co_return;
    auto& ids = indicator->_listSimpleID;
    auto it = std::find(ids.begin(), ids.end(), loadingID);
    // The ID was hidden in the meantime, so the time-out is void and the callback is skipped.
    if (it == ids.end()) co_return;
    ids.erase(it);
    if (ids.empty()) indicator->_Hide();
    // Runs after the hide, so a callback that shows the indicator again is not undone. It runs for
    // this ID even when other IDs keep the view up.
    if (callback) callback();
}

platform::Routine MyUGUILoadingIndicator::_DoHideTips(std::weak_ptr<MyUGUILoadingIndicator> self, float delayTime,
                                                      Callback callback) {
    co_await platform::WaitForSeconds(delayTime);
    auto indicator = self.lock();
    // If the mode has changed to Simple during the wait, neither the hide nor the callback
    // happens.
    if (!indicator || indicator->_loadingType != ELoadingType::Tips) co_return;
    indicator->_Hide();
    if (callback) callback();
}

platform::Routine MyUGUILoadingIndicator::_DoHide(std::weak_ptr<MyUGUILoadingIndicator> self, float delayTime,
                                                  std::vector<int> hiddenIDs, int countShow) {
    co_await platform::WaitForSeconds(delayTime);
    auto indicator = self.lock();
    if (!indicator) co_return;
    // An equal count means _Show has not run since the request, so everything on view belongs to
    // it and can go.
    if (indicator->_countShow == countShow) {
        indicator->_Hide();
        co_return;
    }
    // Shown again while the hide waited: the hide was asked for the earlier
    // showings only; the later ones (and their time-outs) stay.
    if (indicator->_loadingType != ELoadingType::Simple) co_return;
    auto& ids = indicator->_listSimpleID;
    // Say the hide was asked with {1, 2} and ShowSimple then added 3: 1 and 2 are removed, 3
    // remains and the view stays. Had 3 been hidden by then, the list would be empty and the view
    // would go.
    std::erase_if(ids, [&](int id) { return std::find(hiddenIDs.begin(), hiddenIDs.end(), id) != hiddenIDs.end(); });
    if (ids.empty()) indicator->_Hide();
}

platform::Routine MyUGUILoadingIndicator::_DoChangeDescription(std::weak_ptr<MyUGUILoadingIndicator> self,
                                                               std::vector<std::string> descriptions,
                                                               float delayTime) {
    std::size_t index = 0;
    while (true) {
        auto indicator = self.lock();
        if (!indicator || indicator->_loadingType != ELoadingType::Tips || descriptions.empty()) co_return;
        platform::Text* description = indicator->_textDescription.Get();
        if (description == nullptr) co_return;
        description->SetText(descriptions[index]);
        // Wraps round: with three texts the index goes 0, 1, 2 and back to 0.
        index = (index + 1) % descriptions.size();
        // The strong pointer must be dropped before the wait; kept in the suspended routine, it
        // would hold the indicator alive, and the loop would never see it go.
        indicator.reset();
        co_await platform::WaitForSeconds(delayTime);
    }
}

// Builds the view in code. The names "Simple", "Tips", "Description" and "ButtonCancel" are what
// Initialize and _Show search for, so a change here needs the same change there.
platform::GameObject* MyUGUILoadingIndicator::CreateTemplate() {
    platform::GameObject* go = NewRect(PREFAB_NAME, nullptr);
    Stretch(go);

    platform::GameObject* simple = NewRect("Simple", go->GetTransform());
    Stretch(simple);
    platform::GameObject* background = NewRect("ImageBackground", simple->GetTransform());
    Centered(background, 200, 200, 0, 0);
    AddImage(background, platform::Color::Black(), false);
    platform::GameObject* image = NewRect("Image", simple->GetTransform());
    Centered(image, 200, 200, 0, 0);
    AddImage(image, platform::Color::White(), false);
    simple->SetActive(false);

    platform::GameObject* tips = NewRect("Tips", go->GetTransform());
    Stretch(tips);
    platform::GameObject* loading = NewRect("Loading", tips->GetTransform());
    // The 200 high box at 150 spans 50 to 250 and the 80 high button at -120 spans -160 to -80,
    // which leaves the middle for the description.
    Centered(loading, 200, 200, 0, 150);
    platform::GameObject* loadingBackground = NewRect("ImageBackground", loading->GetTransform());
    Centered(loadingBackground, 200, 200, 0, 0);
    AddImage(loadingBackground, platform::Color::Black(), false);
    platform::GameObject* loadingImage = NewRect("Image", loading->GetTransform());
    Centered(loadingImage, 200, 200, 0, 0);
    AddImage(loadingImage, platform::Color::White(), false);
    platform::GameObject* description = NewRect("Description", tips->GetTransform());
    MyUtilities::Anchor(*platform::GetRectTransform(description), EAnchorPreset::HorizontalStretchMiddle,
                        EAnchorPivot::MiddleCenter, Vector2{50, -50}, Vector2{-50, 50});
    AddLabel(description, "description", platform::Color::White());
    platform::GameObject* cancel = NewRect("ButtonCancel", tips->GetTransform());
    Centered(cancel, 240, 80, 0, -120);
    // The only image that takes pointer hits, as the button needs them to be clicked.
    AddImage(cancel, platform::Color::White(), true);
    cancel->AddComponent<platform::Button>();
    cancel->AddComponent<MyUGUIButton>();
    platform::GameObject* cancelText = NewRect("Text", cancel->GetTransform());
    Stretch(cancelText);
    AddLabel(cancelText, "Cancel", platform::Color::Black());
    cancelText->GetComponent<platform::Text>()->SetSupportRichText(false);
    platform::GameObject* tipsText = NewRect("Tips", tips->GetTransform());
    MyUtilities::Anchor(*platform::GetRectTransform(tipsText), EAnchorPreset::HorizontalStretchBottom,
                        EAnchorPivot::BottomCenter, Vector2{50, 0}, Vector2{-50, 100});
    AddLabel(tipsText, "tips", platform::Color::White());
    // Both mode children start inactive; _Show turns on the one it needs.
    tips->SetActive(false);
    return go;
}
