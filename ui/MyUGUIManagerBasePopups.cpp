// The screen manager's popup show and hide family, overlay placement, and the
// entry points of the loading indicator and the messages. The popup machines
// are in MyUGUIManagerBaseSteps.cpp.
#include "foundation/MyCompileFlag.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyUtilitiesLookup.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/CanvasSystem.h"
#include "platform/Engine.h"
#include "platform/InputState.h"
#include "ui/MyUGUILoadingIndicator.h"
#include "ui/MyUGUILog.h"
#include "ui/MyUGUIManagerBase.h"

// ---------------------------------------------------------------- show family

MyUGUIPopupBase* MyUGUIManagerBase::_ShowPopup(int popupID) {
    // Whether an open or retained popup of this ID is reused or a second one is made depends on
    // _IsRepeatableID here. The _ShowRepeatablePopup forms skip that test and ask for a new one.
    return _ShowPopup(popupID, _IsRepeatableID(popupID), std::any(), nullptr, nullptr);
}
// A single callback is the close callback. To hear of the enter, use the three-argument form,
// which takes the enter callback first.
MyUGUIPopupBase* MyUGUIManagerBase::_ShowPopup(int popupID, PopupCallback onCloseCallback) {
    return _ShowPopup(popupID, _IsRepeatableID(popupID), std::any(), nullptr, std::move(onCloseCallback));
}
MyUGUIPopupBase* MyUGUIManagerBase::_ShowPopup(int popupID, PopupCallback onEnterCallback,
                                               PopupCallback onCloseCallback) {
    return _ShowPopup(popupID, _IsRepeatableID(popupID), std::any(), std::move(onEnterCallback),
                      std::move(onCloseCallback));
}
MyUGUIPopupBase* MyUGUIManagerBase::_ShowRepeatablePopup(int popupID) {
    return _ShowPopup(popupID, true, std::any(), nullptr, nullptr);
}
MyUGUIPopupBase* MyUGUIManagerBase::_ShowRepeatablePopup(int popupID, PopupCallback onCloseCallback) {
    return _ShowPopup(popupID, true, std::any(), nullptr, std::move(onCloseCallback));
}
MyUGUIPopupBase* MyUGUIManagerBase::_ShowRepeatablePopup(int popupID, PopupCallback onEnterCallback,
                                                         PopupCallback onCloseCallback) {
    return _ShowPopup(popupID, true, std::any(), std::move(onEnterCallback), std::move(onCloseCallback));
}

// The other popup forms end up here. A non-repeatable request first looks for a popup of the same
// ID in _listPopup, while a repeatable one goes straight to creation. The popup is then given its
// new showing, put into a start state and stepped once in the calling frame. The result is a plain
// pointer that gives the caller no ownership, and it is null when no popup could be made.
MyUGUIPopupBase* MyUGUIManagerBase::_ShowPopup(int popupID, bool isRepeatable, std::any attachedData,
                                               PopupCallback onEnterCallback, PopupCallback onCloseCallback) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_ShowPopup()", _GetPopupName(popupID)));
    std::shared_ptr<MyUGUIPopupBase> popup;
    bool isNew = false;
    if (!isRepeatable) {
        // The walk runs backwards and does not stop at a match, so the last assignment comes from
        // the front of the list. With matches at indexes 1 and 3, the one at 3 is taken first and
        // then replaced by the one at 1.
        for (auto it = _listPopup.rbegin(); it != _listPopup.rend(); ++it)
            if (*it && (*it)->ID() == popupID) popup = *it;  // the lowest-placed match wins
    }
    if (!popup) {
        auto row = _dictionaryPopupConfig.find(popupID);
        if (row != _dictionaryPopupConfig.end()) {
            _CreatePopup(popup, row->second, isRepeatable);
            if (popup) {
                // The config values are applied only to a newly made popup. A reused one keeps
                // those it got when it was created.
                popup->SetPrefabName3DFromConfig(row->second.PrefabName3D);
                popup->SetAssetBundle(row->second.AssetBundleURL, row->second.AssetBundleVersion);
                isNew = true;
            }
        }
    }
    if (!popup) {
        _Error("] _ShowPopup(): Could not create popup " + _GetPopupName(popupID) + ". Please re-check popup config.");
        return nullptr;
    }
    // No popup is current from here until one enters, because the machine sets _currentPopup in
    // BeforeEnter. In between, _TopShowingPopup has to fall back on searching the list.
    _currentPopup.reset();
    // The returned callback belongs to the showing that this one replaces. It is held back until
    // the new state is set, so it runs with the popup already restarted and cannot have its own
    // changes overwritten by that SetState.
    PopupCallback superseded =
        popup->BeginShowing(std::move(attachedData), std::move(onEnterCallback), std::move(onCloseCallback));
    // Idle is where a retained popup rests after closing. If it is still loaded, it goes straight
    // to Enter, and the step below carries it on to Visible in this same call. A popup in another
    // state starts over at LoadAssetBundle. When its bundle is ready, the step passes through Init
    // and stops with Enter set, so it enters on the following step.
    if (popup->State() != EBaseState::Idle)
        popup->SetState(EBaseState::LoadAssetBundle);
    else
        popup->SetState(popup->IsLoaded() ? EBaseState::Enter : EBaseState::LoadAssetBundle);
    // A popup shown while still open: its earlier showing ends here, unheard of otherwise.
    if (superseded) superseded(popup.get());
    // _UpdatePopup takes its argument by reference and empties it when it destroys the popup.
    // Stepping a second reference keeps popup valid for the push_back and the return below.
    std::shared_ptr<MyUGUIPopupBase> stepped = popup;
    _UpdatePopup(stepped, 0);
    // A reused popup is already in the list, and adding it again would get it stepped and hidden
    // twice. Since a new one is added only after its first step, a popup shown from within that
    // step lands ahead of it.
    if (isNew) _listPopup.push_back(popup);
    return popup.get();
}

MyUGUIPopupBase* MyUGUIManagerBase::_ShowFloatPopup(int popupID, std::any attachedData) {
    return _ShowFloatPopup(popupID, false, std::move(attachedData));
}

MyUGUIPopupBase* MyUGUIManagerBase::_ShowRepeatableFloatPopup(int popupID, std::any attachedData) {
    return _ShowFloatPopup(popupID, true, std::move(attachedData));
}

// Unlike _ShowPopup, this never searches for an existing popup: each call builds a new one, even
// for an ID that is already open. Float popups have their own list and their own current
// reference, and they carry no enter or close callback.
MyUGUIPopupBase* MyUGUIManagerBase::_ShowFloatPopup(int popupID, bool isRepeatable, std::any attachedData) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_ShowFloatPopup()", _GetPopupName(popupID)));
    std::shared_ptr<MyUGUIPopupBase> popup;
    auto row = _dictionaryPopupConfig.find(popupID);
    // An ID without a config row leaves popup empty and takes the same error path as a failed
    // creation. Past that check, row is therefore known to be valid.
    if (row != _dictionaryPopupConfig.end()) _CreatePopup(popup, row->second, isRepeatable);
    if (!popup) {
        _Error("] _ShowFloatPopup(): Could not create float popup " + _GetPopupName(popupID) +
               ". Please re-check popup config.");
        return nullptr;
    }
    popup->SetPrefabName3DFromConfig(row->second.PrefabName3D);
    popup->SetAssetBundle(row->second.AssetBundleURL, row->second.AssetBundleVersion);
    // A repeatable float popup leaves the current one in place until it enters itself. The test
    // asks the popup, not the isRepeatable argument.
    if (!popup->IsRepeatable()) _currentFloatPopup.reset();
    popup->BeginShowing(std::move(attachedData), nullptr, nullptr);
    popup->SetState(EBaseState::LoadAssetBundle);
    // As in _ShowPopup, the machine may empty the reference it is given, so it gets a copy.
    std::shared_ptr<MyUGUIPopupBase> stepped = popup;
    _UpdateFloatPopup(stepped, 0);
    _listFloatPopup.push_back(popup);
    return popup.get();
}

// ---------------------------------------------------------------- hide family

// The showing popup drawn on top: the current one, else the open one whose
// view lies last in its layer (it entered last), else the last open one made.
std::shared_ptr<MyUGUIPopupBase> MyUGUIManagerBase::_TopShowingPopup() const {
    // The current popup is held weakly, so the lock fails once it has been destroyed. A retained
    // popup outlives its closing, which is why Idle has to be ruled out as well.
    if (auto popup = _currentPopup.lock(); popup && popup->State() != EBaseState::Idle) return popup;
    std::shared_ptr<MyUGUIPopupBase> top;
    int topIndex = -1;
    for (const auto& popup : _listPopup) {
        if (!popup || popup->State() == EBaseState::Idle) continue;
        platform::GameObject* view = popup->GameObjectCanvas();
        // A popup that has no view yet counts as -1, below every popup that has one.
        const int index = view ? view->GetTransform()->GetSiblingIndex() : -1;
        // On equal indexes the later list entry wins. With indexes 2, 0 and -1 the first popup is
        // chosen; if none has a view, all are -1 and the last open one is chosen.
        if (!top || index >= topIndex) {
            top = popup;
            topIndex = index;
        }
    }
    return top;
}

void MyUGUIManagerBase::_HideCurrentPopup() {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_HideCurrentPopup()"));
    // Popups that are already leaving still count as showing until they reach Idle or are
    // destroyed. With nothing open the call does nothing.
    if (auto popup = _TopShowingPopup()) popup->Hide();
}

void MyUGUIManagerBase::_HideCurrentFloatPopup() {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_HideCurrentFloatPopup()"));
    // The most recently added float popup is hidden, and only that one. Empty entries are passed
    // over, as the machine empties the reference of a popup it destroys.
    for (auto it = _listFloatPopup.rbegin(); it != _listFloatPopup.rend(); ++it)
        if (*it) {
            (*it)->Hide();
            return;
        }
}

void MyUGUIManagerBase::_EndPopupsOfEngineScene() {
    // The popups go with their engine scene; a showing that had not closed
    // hears of its end, after the list is empty.
    std::vector<std::shared_ptr<MyUGUIPopupBase>> popups = std::move(_listPopup);
    _listPopup.clear();
    _currentPopup.reset();
    // A callback may show new popups. They go into the emptied _listPopup and do not disturb this
    // loop, which walks the local vector. That vector also keeps each popup alive while its
    // callback runs.
    for (auto& popup : popups)
        if (popup)
            if (PopupCallback callback = popup->EndShowing()) callback(popup.get());
}

// The two kinds are chosen separately. An entering screen calls this with true and false, so float
// popups stay open across a screen switch.
void MyUGUIManagerBase::_HideAllPopups(bool isHidePopup, bool isHideFloatPopup) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_HideAllPopups()"));
    if (isHidePopup) {
        // The loop walks a copy, so a Hide that leads to a change of the list cannot invalidate
        // the iteration. The copied references also keep the popups alive meanwhile.
        auto popups = _listPopup;
        for (auto& popup : popups)
            if (popup && popup->IsActive()) popup->Hide();
    }
    if (isHideFloatPopup) {
        auto popups = _listFloatPopup;
        for (auto& popup : popups)
            if (popup) popup->Hide();
    }
}

// ---------------------------------------------------------------- overlay

void MyUGUIManagerBase::UpdatePopupOverlay() {
    if (!_currentPopupOverlay) return;
    // The popup machine calls this after an enter, after an exit and on each invisible step. The
    // coroutine gets a handle to the manager, so it can tell after its wait whether the manager
    // still exists.
    MyPrivateCoroutiner::Start("_DoUpdatePopupOverlay", _DoUpdatePopupOverlay(this));
}

// The single overlay is shared between popups and the loading indicator. Here it moves to the
// indicator's layer as first sibling, so it lies behind the indicator. Without that layer it keeps
// its parent but is still shown.
void MyUGUIManagerBase::_PlaceOverlayOnLoadingIndicator() {
    platform::GameObject* overlay = _currentPopupOverlay ? _currentPopupOverlay->GameObject() : nullptr;
    platform::GameObject* layer = _canvasOnTopLoadingIndicator.Get();
    if (overlay == nullptr) return;
    if (layer) overlay->GetTransform()->SetParent(layer->GetTransform(), false);
    overlay->GetTransform()->SetAsFirstSibling();
    _currentPopupOverlay->Show();
}

void MyUGUIManagerBase::_AttachOverlayToPopupLayer() {
    platform::GameObject* overlay = _currentPopupOverlay ? _currentPopupOverlay->GameObject() : nullptr;
    platform::GameObject* layer = _canvasOnTopPopup.Get();
    if (overlay == nullptr || layer == nullptr) return;
    // This brings the overlay back after it has served the loading indicator. If it is already in
    // the popup layer, it is left alone so that its place among the siblings is kept.
    if (overlay->GetTransform()->Parent() != layer->GetTransform())
        overlay->GetTransform()->SetParent(layer->GetTransform(), false);
}

// Right below the top-most active popup of the "Popups" layer, and shown.
void MyUGUIManagerBase::_PlaceOverlayUnderTopPopup() {
    platform::GameObject* overlay = _currentPopupOverlay ? _currentPopupOverlay->GameObject() : nullptr;
    platform::GameObject* layer = _canvasOnTopPopup.Get();
    if (overlay == nullptr || layer == nullptr) return;
    // The views of a popup that is hiding or has closed no longer count as open.
    auto isClosing = [this](const platform::GameObject* child) {
        // A view that is about to be destroyed can still be listed among the children, so it is
        // ruled out before the popups are searched. A child that matches no popup in _listPopup
        // counts as open.
        if (child->IsPendingDestroy()) return true;
        for (const auto& popup : _listPopup) {
            if (!popup || popup->GameObject() != child) continue;
            const EBaseState state = popup->State();
            return state == EBaseState::Exit || state == EBaseState::Invisible || state == EBaseState::Idle;
        }
        return false;
    };
    const auto& children = layer->GetTransform()->Children();
    // This separates a layer where only closing popups remain, which hides the overlay, from one
    // with no active popup views at all, which leaves the overlay as it is.
    bool anyClosing = false;
    // Later siblings are drawn on top, so walking from the end meets the top-most candidate first.
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
        platform::GameObject* child = children[static_cast<std::size_t>(i)]->GetGameObject();
        // The overlay is itself a child of this layer and is recognised by name. It must not be
        // taken for a popup.
        if (!child->ActiveSelf() || child->Name() == overlay->Name()) continue;
        if (isClosing(child)) {
            anyClosing = true;
            continue;
        }
        // With the children overlay, A, B and B open, i is 2 and the overlay moves to index 1,
        // which gives A, overlay, B. At i equal to 0 the subtraction would give -1, so that case
        // is handled apart.
        if (i == 0)
            overlay->GetTransform()->SetAsFirstSibling();
        else
            overlay->GetTransform()->SetSiblingIndex(i - 1);
        _currentPopupOverlay->Show();
        // Moving the overlay changes the order of the children, so the walk must not go on after
        // it.
        return;
    }
    if (anyClosing) _currentPopupOverlay->Hide();  // only closing popups are left: the dim layer goes now
}

// The overlay is placed twice, before the wait and again one frame later, when popup states and
// pending destructions have moved on. Only the second pass looks at the popup list to decide that
// nothing is open.
platform::Routine MyUGUIManagerBase::_DoUpdatePopupOverlay(platform::Handle<MyUGUIManagerBase> self) {
    MyUGUIManagerBase* manager = self.Get();
    if (manager == nullptr) co_return;
    // An active loading indicator takes precedence over the popups for the overlay, in both
    // passes.
    if (manager->_currentLoadingIndicator && manager->_currentLoadingIndicator->IsActive()) {
        manager->_PlaceOverlayOnLoadingIndicator();
    } else {
        manager->_AttachOverlayToPopupLayer();
        manager->_PlaceOverlayUnderTopPopup();
    }
    co_await platform::WaitForNextFrame();
    // The manager may have been destroyed during the wait, so the pointer from before it must not
    // be used and is fetched again.
    manager = self.Get();
    if (manager == nullptr) co_return;
    if (manager->_currentLoadingIndicator && manager->_currentLoadingIndicator->IsActive()) {
        manager->_PlaceOverlayOnLoadingIndicator();
        co_return;
    }
    if (!manager->_currentPopupOverlay || manager->_currentPopupOverlay->GameObject() == nullptr) co_return;
    manager->_AttachOverlayToPopupLayer();
    bool anyOpen = false;
    // Idle popups are retained but closed, and those in Init do not count yet. Popups in Exit or
    // Invisible do count here; _PlaceOverlayUnderTopPopup then sorts them out by their views.
    for (auto& popup : manager->_listPopup)
        if (popup && popup->State() != EBaseState::Idle && popup->State() != EBaseState::Init) anyOpen = true;
    if (!anyOpen) {
        manager->_currentPopupOverlay->GameObject()->GetTransform()->SetAsFirstSibling();
        manager->_currentPopupOverlay->Hide();
        co_return;
    }
    manager->_PlaceOverlayUnderTopPopup();
}

// ---------------------------------------------------------------- loading indicator

void MyUGUIManagerBase::_InitLoadingIndicator() {
    // The indicator is reused for as long as its object lives. Once that object is gone or marked
    // for destruction, a new indicator is built, so callers run this before each show.
    if (_currentLoadingIndicator && _currentLoadingIndicator->GameObject() &&
        !_currentLoadingIndicator->GameObject()->IsPendingDestroy())
        return;
    _Trace(MyUGUILog::Tag(MyUGUILog::kCreate, "_InitLoadingIndicator()"));
    auto indicator = std::make_shared<MyUGUILoadingIndicator>();
    _currentLoadingIndicator = indicator;
    platform::GameObject* layer = _canvasOnTopLoadingIndicator.Get();
    // An indicator object already placed in the layer is adopted before a new one is instantiated.
    platform::GameObject* go = MyUtilities::FindObjectInFirstLayer(layer, MyUGUILoadingIndicator::PREFAB_NAME);
    if (go == nullptr)
        go = _InstantiateSpeciality(MyUGUILoadingIndicator::PREFAB_NAME, "_InitLoadingIndicator",
                                    "] _InitLoadingIndicator(): Could not get asset bundle which contains Loading "
                                    "Indicator. A template was created instead.",
                                    &MyUGUILoadingIndicator::CreateTemplate);
    indicator->Initialize(go);
    // The fixed name is what the lookup above searches for, so an instantiated object can be found
    // again later.
    go->SetName(MyUGUILoadingIndicator::PREFAB_NAME);
    go->SetActive(false);
    if (layer) go->GetTransform()->SetParent(layer->GetTransform(), false);
}

int MyUGUIManagerBase::_ShowLoadingIndicator() {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_ShowLoadingIndicator()"));
    _InitLoadingIndicator();
    // The returned ID can be passed to the _HideLoadingIndicator overload that takes a loadingID.
    // The -1 stands in for a timeout the caller did not give.
    return _currentLoadingIndicator->ShowSimple(-1, nullptr);
}

int MyUGUIManagerBase::_ShowLoadingIndicator(float timeout, Callback timeoutCallback) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_ShowLoadingIndicator()", "timeout=" + MyUGUILog::Float(timeout)));
    _InitLoadingIndicator();
    return _currentLoadingIndicator->ShowSimple(timeout, std::move(timeoutCallback));
}

void MyUGUIManagerBase::_ShowLoadingIndicatorWithTips(const std::string& tips, const std::string& description,
                                                      bool isThreeDots, Callback cancelCallback) {
    // The callback given here is the cancel callback. The timeout callback is passed on as null.
    _ShowLoadingIndicatorWithTips(tips, description, isThreeDots, -1, nullptr, std::move(cancelCallback));
}

void MyUGUIManagerBase::_ShowLoadingIndicatorWithTips(const std::string& tips, const std::string& description,
                                                      bool isThreeDots, float timeout, Callback timeoutCallback,
                                                      Callback cancelCallback) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_ShowLoadingIndicatorWithTips()",
                          "tips=" + tips + " description=" + description +
                              " isThreeDots=" + (isThreeDots ? "True" : "False") +
                              " timeout=" + MyUGUILog::Float(timeout)));
    _InitLoadingIndicator();
    _currentLoadingIndicator->ShowTips(tips, description, isThreeDots, timeout, std::move(timeoutCallback),
                                       std::move(cancelCallback));
}

void MyUGUIManagerBase::_HideLoadingIndicator(float minLiveTime) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_HideLoadingIndicator()", "minLiveTime=" + MyUGUILog::Float(minLiveTime)));
    // Hiding never creates an indicator, so a call before the first show has no effect.
    if (_currentLoadingIndicator) _currentLoadingIndicator->Hide(minLiveTime);
}

void MyUGUIManagerBase::_HideLoadingIndicator(int loadingID, float minLiveTime) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_HideLoadingIndicator()",
                          "loadingID=" + std::to_string(loadingID) + " minLiveTime=" + MyUGUILog::Float(minLiveTime)));
    if (_currentLoadingIndicator) _currentLoadingIndicator->HideSimple(loadingID, minLiveTime);
}

// ---------------------------------------------------------------- messages

void MyUGUIManagerBase::_InitFlyingMessage() {
    // Flying messages form a pool, so several can play at once. The first one not playing becomes
    // current and is activated, and other idle ones are deactivated. With A playing and B and C
    // idle, B is reused and C is switched off. If all are playing, a new one joins the pool, and
    // _currentFlyingMessage is set on return either way.
    _currentFlyingMessage.reset();
    for (auto& message : _listFlyingMessage) {
        if (message->IsPlaying()) continue;
        if (!_currentFlyingMessage) {
            _currentFlyingMessage = message;
            if (platform::GameObject* go = message->GameObject()) go->SetActive(true);
        } else if (platform::GameObject* go = message->GameObject()) {
            go->SetActive(false);
        }
    }
    if (!_currentFlyingMessage) {
        _Trace(MyUGUILog::Tag(MyUGUILog::kCreate, "_InitFlyingMessage()"));
        auto message = std::make_shared<MyUGUIFlyingMessage>();
        platform::GameObject* go =
            _InstantiateSpeciality(MyUGUIFlyingMessage::PREFAB_NAME, "_InitFlyingMessage",
                                   "] _InitFlyingMessage(): Could not get asset bundle which contains Flying Message. "
                                   "A template was created instead.",
                                   &MyUGUIFlyingMessage::CreateTemplate);
        go->SetName(MyUGUIFlyingMessage::PREFAB_NAME);
        if (platform::Canvas* top = _canvasOnTop.Get()) go->GetTransform()->SetParent(top->GetTransform(), false);
        message->SetGameObject(go);
        _listFlyingMessage.push_back(message);
        _currentFlyingMessage = message;
    }
    // Reused and new messages alike are moved to the end of their siblings, so the latest one is
    // drawn over the earlier ones.
    if (platform::GameObject* go = _currentFlyingMessage->GameObject()) go->GetTransform()->SetAsLastSibling();
}

void MyUGUIManagerBase::_ShowFlyingMessage(const std::string& content, MyUGUIFlyingMessage::EType type) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_ShowFlyingMessage()",
                          content + " type=" + MyUGUIFlyingMessage::TypeName(type)));
    _InitFlyingMessage();
    _currentFlyingMessage->Show(content, type);
}

// One message object is kept per type, and only one type is current at a time. The current one is
// reused if it has the right type and still has its object; otherwise an earlier one of that type
// is looked up, and failing that a new one is made.
void MyUGUIManagerBase::_InitRunningMessage(MyUGUIRunningMessage::EType type) {
    if (_currentRunningMessage) {
        if (_currentRunningMessage->GameObject() && _currentRunningMessage->Type() != type) {
            // The old type is hidden at once because it stops being current here, and
            // _HideRunningMessage reaches only the current one.
            _currentRunningMessage->HideImmedialy();
            _currentRunningMessage.reset();
            for (auto& message : _listRunningMessage)
                if (message->Type() == type) {
                    _currentRunningMessage = message;
                    break;
                }
        }
        // This fails when no message of the type was found or its object is gone, and control then
        // falls through to creation.
        if (_currentRunningMessage && _currentRunningMessage->GameObject()) {
            _currentRunningMessage->GameObject()->GetTransform()->SetAsLastSibling();
            return;
        }
    }
    _Trace(MyUGUILog::Tag(MyUGUILog::kCreate, "_InitRunningMessage()",
                          std::string("type=") + MyUGUIRunningMessage::TypeName(type)));
    auto message = std::make_shared<MyUGUIRunningMessage>(type);
    _currentRunningMessage = message;
    const std::string name = MyUGUIRunningMessage::GetGameObjectName(type);
    platform::Canvas* top = _canvasOnTop.Get();
    platform::GameObject* go = top ? MyUtilities::FindObjectInFirstLayer(top->GetGameObject(), name) : nullptr;
    if (go == nullptr)
        go = _InstantiateSpeciality(name, "_InitRunningMessage",
                                    "] _InitRunningMessage(): Could not get asset bundle which contains Running "
                                    "Message. A template was created instead.",
                                    [type] { return MyUGUIRunningMessage::CreateTemplate(type); });
    go->SetName(name);
    go->SetActive(false);
    if (top) go->GetTransform()->SetParent(top->GetTransform(), false);
    message->SetGameObject(go);
    // The list is what lets a later switch back to this type find the message instead of building
    // it again.
    _listRunningMessage.push_back(message);
    go->GetTransform()->SetAsLastSibling();
}

void MyUGUIManagerBase::_SetRunningMessageMaxQueue(MyUGUIRunningMessage::EType type, int maxQueue) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_SetRunningMessageMaxQueue()",
                          std::string("type=") + MyUGUIRunningMessage::TypeName(type)));
    // The limit is only stored here. It reaches the message on the next _ShowRunningMessage of
    // that type, so it may be set before such a message exists.
    _dictionaryRunningMessageMaxQueue[type] = maxQueue;
}

void MyUGUIManagerBase::_ShowRunningMessage(const std::string& content, ERunningMessageSpeed speed,
                                            MyUGUIRunningMessage::EType type) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_ShowRunningMessage()",
                          content + " type=" + MyUGUIRunningMessage::TypeName(type)));
    _InitRunningMessage(type);
    auto limit = _dictionaryRunningMessageMaxQueue.find(type);
    // The limit is applied before Show, so it already holds for the content being added. A type
    // without an entry keeps the limit its message has.
    if (limit != _dictionaryRunningMessageMaxQueue.end()) _currentRunningMessage->SetMaxQueue(limit->second);
    // The numeric value of the enum is itself the speed. A value of 100 would pass 100 and 120 to
    // Show.
    const float s = static_cast<float>(speed);
    _currentRunningMessage->Show(content, s, s * 1.2f);
}

void MyUGUIManagerBase::_HideRunningMessage() {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_HideRunningMessage()"));
    // The screen machine also calls this during a screen switch when
    // _isHideRunningMessageWhenSwitchingScene is set.
    if (_currentRunningMessage) _currentRunningMessage->Hide();
}

void MyUGUIManagerBase::_InitToastMessage() {
    // There is a single toast object. It is built on first use and again if its object has gone,
    // so a new toast takes over the one before it.
    if (!_currentToastMessage || !_currentToastMessage->GameObject()) {
        _Trace(MyUGUILog::Tag(MyUGUILog::kCreate, "_InitToastMessage()"));
        auto toast = std::make_shared<MyUGUIToastMessage>();
        _currentToastMessage = toast;
        platform::Canvas* top = _canvasOnTop.Get();
        platform::GameObject* go =
            top ? MyUtilities::FindObjectInFirstLayer(top->GetGameObject(), MyUGUIToastMessage::PREFAB_NAME) : nullptr;
        if (go == nullptr)
            go = _InstantiateSpeciality(MyUGUIToastMessage::PREFAB_NAME, "_InitToastMessage",
                                        "] _InitToastMessage(): Could not get asset bundle which contains Toast "
                                        "Message. A template was created instead.",
                                        &MyUGUIToastMessage::CreateTemplate);
        go->SetName(MyUGUIToastMessage::PREFAB_NAME);
        go->SetActive(false);
        if (top) go->GetTransform()->SetParent(top->GetTransform(), false);
        toast->SetGameObject(go);
    }
    // This runs for a reused toast too, since other messages may have been moved in front of it
    // since it was last shown.
    if (platform::GameObject* go = _currentToastMessage->GameObject()) go->GetTransform()->SetAsLastSibling();
}

void MyUGUIManagerBase::_ShowToastMessage(const std::string& content, EToastMessageDuration duration) {
    // The enum's numeric value is used directly as the duration.
    _ShowToastMessage(content, static_cast<float>(duration));
}

void MyUGUIManagerBase::_ShowToastMessage(const std::string& content, float duration) {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_ShowToastMessage()",
                          content + " duration=" + MyUGUILog::Float(duration)));
    _InitToastMessage();
    _currentToastMessage->Show(content, duration);
}

void MyUGUIManagerBase::_HideToastMessage() {
    _Trace(MyUGUILog::Tag(MyUGUILog::kPublic, "_HideToastMessage()"));
    if (_currentToastMessage) _currentToastMessage->Hide();
}
