// The rules shown before a level: pages of pictures and text, paged with
// Previous and Next, closed with the close button or the back key. One class
// serves the ordinary rules and the locked-tile rules, each with its layout.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "play/GamePopups.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/widgets/MyUGUIButton.h"

class RulePopup : public MyUGUIPopup, public IGameRulePopup {
public:
    RulePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    // Runs once the popup has finished hiding, however it was closed.
    void SetCallback(std::function<void()> onClickCloseCallback) override {
        _onClickCloseCallback = std::move(onClickCloseCallback);
    }

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickClose(platform::PointerEventData& eventData);
    void _OnClickPrevious(platform::PointerEventData& eventData);
    void _OnClickNext(platform::PointerEventData& eventData);

    int Index() const { return _index; }
    int PageCount() const { return static_cast<int>(_gameObjectRules.size()); }
    std::string IndexText() const;

private:
    void _SetIndex(int index);

    platform::Handle<MyUGUIButton> _buttonClose;
    platform::Handle<MyUGUIButton> _buttonPrevious;
    platform::Handle<MyUGUIButton> _buttonNext;
    platform::Handle<platform::Text> _textIndex;
    std::vector<platform::Handle<platform::GameObject>> _gameObjectRules;
    int _index = 0;
    std::function<void()> _onClickCloseCallback;
};
