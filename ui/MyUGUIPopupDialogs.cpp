#include "ui/MyUGUIPopupDialogs.h"

#include "foundation/MyUtilitiesLookup.h"
#include "ui/widgets/MyUGUIButton.h"

namespace {

MyUGUIButton* ButtonOf(platform::GameObject* container, const char* name) {
    platform::GameObject* go = MyUtilities::FindObjectInFirstLayer(container, name);
    return go ? go->GetComponent<MyUGUIButton>() : nullptr;
}

void TakeLabel(platform::GameObject* container, const char* name, platform::Handle<platform::RichText>& rich,
               platform::Handle<platform::Text>& plain) {
    platform::GameObject* go = MyUtilities::FindObjectInFirstLayer(container, name);
    if (go == nullptr) return;
    rich = go->GetComponent<platform::RichText>();
    if (!rich) plain = go->GetComponent<platform::Text>();
}

void SetLabel(platform::Handle<platform::RichText>& rich, platform::Handle<platform::Text>& plain,
              const std::string& text) {
    if (platform::RichText* r = rich.Get())
        r->SetText(text);
    else if (platform::Text* t = plain.Get())
        t->SetText(text);
}

template <class Popup, class Handler>
void Listen(MyUGUIButton* button, Popup* popup, Handler handler) {
    if (button == nullptr) return;
    // The dialog may be gone before its views: a listener of a dead dialog does nothing.
    std::weak_ptr<MyUGUIBase> alive = popup->weak_from_this();
    button->OnEventPointerClick().AddListener([alive, popup, handler](platform::PointerEventData& data) {
        if (auto keep = alive.lock()) (popup->*handler)(data);
    });
}

void Unlisten(MyUGUIButton* button) {
    if (button != nullptr) button->OnEventPointerClick().RemoveAllListeners();
}

}  // namespace

// ---------------------------------------------------------------- shared parts

MyUGUIPopupDialog::MyUGUIPopupDialog(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

void MyUGUIPopupDialog::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    _container = MyUtilities::FindObjectInAllLayers(GameObjectCanvas(), "Container");
    TakeLabel(_container.Get(), "Title", _textTitleRich, _textTitle);
    TakeLabel(_container.Get(), "Body", _textBodyRich, _textBody);
    _buttonClose = ButtonOf(_container.Get(), "ButtonClose");
}

void MyUGUIPopupDialog::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    Listen(_buttonClose.Get(), this, &MyUGUIPopupDialog::_OnClickClose);
}

void MyUGUIPopupDialog::OnUGUIUpdate(float deltaTime) { MyUGUIPopup::OnUGUIUpdate(deltaTime); }

void MyUGUIPopupDialog::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();
    Unlisten(_buttonClose.Get());
    _onClickCloseCallback = nullptr;
}

bool MyUGUIPopupDialog::OnUGUIInvisible() { return MyUGUIPopup::OnUGUIInvisible(); }

void MyUGUIPopupDialog::_SetTexts(const std::string& title, const std::string& body, bool isShowCloseButton,
                                  Action actionClose) {
    SetLabel(_textTitleRich, _textTitle, title);
    SetLabel(_textBodyRich, _textBody, body);
    if (MyUGUIButton* close = _buttonClose.Get()) close->GetGameObject()->SetActive(isShowCloseButton);
    _onClickCloseCallback = std::move(actionClose);
}

void MyUGUIPopupDialog::_OnClickClose(platform::PointerEventData&) {
    if (_onClickCloseCallback) {
        Action callback = _onClickCloseCallback;
        callback(AttachedData());
    }
    Hide();
}

// ---------------------------------------------------------------- no button

MyUGUIPopup0Button::MyUGUIPopup0Button(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopupDialog(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

void MyUGUIPopup0Button::SetData(const std::string& title, const std::string& body, Action actionClose) {
    _SetData(title, body, true, std::move(actionClose));
}
void MyUGUIPopup0Button::SetData(const std::string& title, const std::string& body) {
    _SetData(title, body, false, nullptr);
}
void MyUGUIPopup0Button::SetData(const std::string& body, Action actionClose) {
    _SetData("", body, true, std::move(actionClose));
}
void MyUGUIPopup0Button::SetData(const std::string& body, MyUGUIFlag isShowCloseButton) {
    _SetData("", body, isShowCloseButton, nullptr);
}

void MyUGUIPopup0Button::_SetData(const std::string& title, const std::string& body, bool isShowCloseButton,
                                  Action actionClose) {
    _SetTexts(title, body, isShowCloseButton, std::move(actionClose));
}

// ---------------------------------------------------------------- one button

MyUGUIPopup1Button::MyUGUIPopup1Button(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopupDialog(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

void MyUGUIPopup1Button::SetData(const std::string& title, const std::string& content, const std::string& mainButton,
                                 Action actionMain, Action actionClose, MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData(title, content, mainButton, std::move(actionMain), true, std::move(actionClose),
             isAutoHideWhenClickButton);
}
void MyUGUIPopup1Button::SetData(const std::string& title, const std::string& content, const std::string& mainButton,
                                 Action actionMain, MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData(title, content, mainButton, std::move(actionMain), false, nullptr, isAutoHideWhenClickButton);
}
void MyUGUIPopup1Button::SetData(const std::string& content, const std::string& mainButton, Action actionMain,
                                 Action actionClose, MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData("", content, mainButton, std::move(actionMain), true, std::move(actionClose), isAutoHideWhenClickButton);
}
void MyUGUIPopup1Button::SetData(const std::string& content, const std::string& buttonMain, Action actionMain,
                                 MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData("", content, buttonMain, std::move(actionMain), false, nullptr, isAutoHideWhenClickButton);
}
void MyUGUIPopup1Button::SetData(const std::string& content, const std::string& buttonMain,
                                 MyUGUIFlag isShowCloseButton, MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData("", content, buttonMain, nullptr, isShowCloseButton, nullptr, isAutoHideWhenClickButton);
}

void MyUGUIPopup1Button::_SetData(const std::string& title, const std::string& body, const std::string& buttonMain,
                                  Action actionMain, bool isShowButtonClose, Action actionClose,
                                  bool isAutoHideWhenClickButton) {
    _SetTexts(title, body, isShowButtonClose, std::move(actionClose));
    if (MyUGUIButton* main = _buttonMain.Get()) main->SetText(buttonMain);
    _onClickMainCallback = std::move(actionMain);
    _isAutoHideWhenClickButton = isAutoHideWhenClickButton;
}

void MyUGUIPopup1Button::OnUGUIInit() {
    MyUGUIPopupDialog::OnUGUIInit();
    _buttonMain = ButtonOf(_container.Get(), "ButtonMain");
}

void MyUGUIPopup1Button::OnUGUIEnter() {
    MyUGUIPopupDialog::OnUGUIEnter();
    Listen(_buttonMain.Get(), this, &MyUGUIPopup1Button::_OnClickMain);
}

bool MyUGUIPopup1Button::OnUGUIVisible() { return MyUGUIPopupDialog::OnUGUIVisible(); }

void MyUGUIPopup1Button::OnUGUIExit() {
    MyUGUIPopupDialog::OnUGUIExit();
    Unlisten(_buttonMain.Get());
    _onClickMainCallback = nullptr;
}

void MyUGUIPopup1Button::_OnClickMain(platform::PointerEventData&) {
    if (_onClickMainCallback) {
        Action callback = _onClickMainCallback;
        callback(AttachedData());
    }
    if (_isAutoHideWhenClickButton) Hide();
}

// ---------------------------------------------------------------- two buttons

MyUGUIPopup2Buttons::MyUGUIPopup2Buttons(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopupDialog(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

void MyUGUIPopup2Buttons::SetData(const std::string& title, const std::string& body, const std::string& buttonLeft,
                                  Action actionLeft, const std::string& buttonRight, Action actionRight,
                                  Action actionClose, MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData(title, body, buttonLeft, std::move(actionLeft), buttonRight, std::move(actionRight), true,
             std::move(actionClose), isAutoHideWhenClickButton);
}
void MyUGUIPopup2Buttons::SetData(const std::string& title, const std::string& body, Action actionLeft,
                                  Action actionRight, Action actionClose, MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData(title, body, "", std::move(actionLeft), "", std::move(actionRight), true, std::move(actionClose),
             isAutoHideWhenClickButton);
}
void MyUGUIPopup2Buttons::SetData(const std::string& title, const std::string& body, const std::string& buttonLeft,
                                  Action actionLeft, const std::string& buttonRight, Action actionRight,
                                  MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData(title, body, buttonLeft, std::move(actionLeft), buttonRight, std::move(actionRight), false, nullptr,
             isAutoHideWhenClickButton);
}
void MyUGUIPopup2Buttons::SetData(const std::string& title, const std::string& body, Action actionLeft,
                                  Action actionRight, MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData(title, body, "", std::move(actionLeft), "", std::move(actionRight), false, nullptr,
             isAutoHideWhenClickButton);
}
void MyUGUIPopup2Buttons::SetData(const std::string& body, const std::string& buttonLeft, Action actionLeft,
                                  const std::string& buttonRight, Action actionRight, Action actionClose,
                                  MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData("", body, buttonLeft, std::move(actionLeft), buttonRight, std::move(actionRight), true,
             std::move(actionClose), isAutoHideWhenClickButton);
}
void MyUGUIPopup2Buttons::SetData(const std::string& body, const std::string& buttonLeft, Action actionLeft,
                                  const std::string& buttonRight, Action actionRight,
                                  MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData("", body, buttonLeft, std::move(actionLeft), buttonRight, std::move(actionRight), false, nullptr,
             isAutoHideWhenClickButton);
}
void MyUGUIPopup2Buttons::SetData(const std::string& body, const std::string& buttonLeft,
                                  const std::string& buttonRight, MyUGUIFlag isShowCloseButton,
                                  MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData("", body, buttonLeft, nullptr, buttonRight, nullptr, isShowCloseButton, nullptr,
             isAutoHideWhenClickButton);
}

void MyUGUIPopup2Buttons::_SetData(const std::string& title, const std::string& body, const std::string& buttonLeft,
                                   Action actionLeft, const std::string& buttonRight, Action actionRight,
                                   bool isShowButtonClose, Action actionClose, bool isAutoHideWhenClickButton) {
    _SetTexts(title, body, isShowButtonClose, std::move(actionClose));
    if (MyUGUIButton* left = _buttonLeft.Get()) left->SetText(buttonLeft);
    _onClickLeftCallback = std::move(actionLeft);
    if (MyUGUIButton* right = _buttonRight.Get()) right->SetText(buttonRight);
    _onClickRightCallback = std::move(actionRight);
    _isAutoHideWhenClickButton = isAutoHideWhenClickButton;
}

void MyUGUIPopup2Buttons::OnUGUIInit() {
    MyUGUIPopupDialog::OnUGUIInit();
    _buttonLeft = ButtonOf(_container.Get(), "ButtonLeft");
    _buttonRight = ButtonOf(_container.Get(), "ButtonRight");
}

void MyUGUIPopup2Buttons::OnUGUIEnter() {
    MyUGUIPopupDialog::OnUGUIEnter();
    Listen(_buttonLeft.Get(), this, &MyUGUIPopup2Buttons::_OnClickLeft);
    Listen(_buttonRight.Get(), this, &MyUGUIPopup2Buttons::_OnClickRight);
}

bool MyUGUIPopup2Buttons::OnUGUIVisible() { return MyUGUIPopupDialog::OnUGUIVisible(); }

void MyUGUIPopup2Buttons::OnUGUIExit() {
    MyUGUIPopupDialog::OnUGUIExit();
    Unlisten(_buttonLeft.Get());
    Unlisten(_buttonRight.Get());
    _onClickLeftCallback = nullptr;
    _onClickRightCallback = nullptr;
}

void MyUGUIPopup2Buttons::_OnClickLeft(platform::PointerEventData&) {
    if (_onClickLeftCallback) {
        Action callback = _onClickLeftCallback;
        callback(AttachedData());
    }
    if (_isAutoHideWhenClickButton) Hide();
}

void MyUGUIPopup2Buttons::_OnClickRight(platform::PointerEventData&) {
    if (_onClickRightCallback) {
        Action callback = _onClickRightCallback;
        callback(AttachedData());
    }
    if (_isAutoHideWhenClickButton) Hide();
}
