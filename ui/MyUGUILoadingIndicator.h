// The waiting layer shown above everything: numbered "Simple" showings that
// may time out on their own, or a "Tips" showing with a text, a description
// with optional animated dots, a cancel button and a time-out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Text.h"

class MyUGUIButton;

class MyUGUILoadingIndicator : public std::enable_shared_from_this<MyUGUILoadingIndicator> {
public:
    enum class ELoadingType : std::int32_t { None = 0, Simple = 1, Tips = 2 };
    using Callback = std::function<void()>;
    static inline const std::string PREFAB_NAME = "LoadingIndicator";

    MyUGUILoadingIndicator() = default;

    bool IsActive() const;
    platform::GameObject* GameObject() const { return _gameObject.Get(); }
    platform::Transform* Transform() const;
    ELoadingType LoadingType() const { return _loadingType; }
    const std::vector<int>& ListSimpleID() const { return _listSimpleID; }

    void Initialize(platform::GameObject* gameObject);
    int ShowSimple(float timeOut = -1, Callback timeOutCallback = nullptr);
    void HideSimple(int loadingID, float minLiveTime = 0);
    void ShowTips(const std::string& tips, const std::string& description, bool isThreeDots, float timeOut = -1,
                  Callback timeOutCallback = nullptr, Callback cancelCallback = nullptr);
    void Hide(float minLiveTime = 0);

    static platform::GameObject* CreateTemplate();

private:
    void _Show();
    void _Hide();
    void _OnClickCancel(platform::PointerEventData& eventData);
    static std::string _Key(const std::string& suffix);
    static platform::Routine _DoHideSimple(std::weak_ptr<MyUGUILoadingIndicator> self, int loadingID,
                                           float delayTime, Callback callback);
    static platform::Routine _DoHideTips(std::weak_ptr<MyUGUILoadingIndicator> self, float delayTime,
                                         Callback callback);
    // Hides everything, unless a showing came after the hide was asked: then
    // only the Simple ids listed at the asking go.
    static platform::Routine _DoHide(std::weak_ptr<MyUGUILoadingIndicator> self, float delayTime,
                                     std::vector<int> hiddenIDs, int countShow);
    static platform::Routine _DoChangeDescription(std::weak_ptr<MyUGUILoadingIndicator> self,
                                                  std::vector<std::string> descriptions, float delayTime);

    platform::Handle<platform::GameObject> _gameObject;
    platform::Handle<platform::Text> _textTips;
    platform::Handle<platform::Text> _textDescription;
    platform::Handle<MyUGUIButton> _buttonCancel;
    ELoadingType _loadingType = ELoadingType::None;
    std::vector<int> _listSimpleID;
    int _countSimple = 0;
    int _countShow = 0;  // showings so far; tells a delayed hide whether one came after it
    float _startingTime = -1;
    Callback _onCancelCallback;
};
