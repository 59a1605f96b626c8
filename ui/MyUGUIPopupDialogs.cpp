/*
 * Fills ready-made dialogs with texts and actions and runs the matching action when a button is
 * tapped. OnUGUIInit looks up the labels and buttons by name, SetData writes the texts and stores
 * the actions, and OnUGUIEnter connects the taps. Each tap goes through _Answer, which runs the
 * stored action and then decides whether to hide the dialog. Exit drops the actions, so SetData
 * belongs after init and has to be called again for each showing.
 */
#include "ui/MyUGUIPopupDialogs.h"

#include "foundation/MyUtilitiesLookup.h"
#include "ui/widgets/MyUGUIButton.h"

namespace {

// Gives null both when the object is missing and when it has no MyUGUIButton. Callers store the
// result unchecked, because _Listen and the text setters skip a null button.
MyUGUIButton* ButtonOf(platform::GameObject* container, const char* name) {
    platform::GameObject* go = MyUtilities::FindObjectInFirstLayer(container, name);
    return go ? go->GetComponent<MyUGUIButton>() : nullptr;
}

// Looks for a RichText first and for a plain Text only when there is none, so a prefab may use
// either kind of label. A missing object leaves both handles as they were.
void TakeLabel(platform::GameObject* container, const char* name, platform::Handle<platform::RichText>& rich,
               platform::Handle<platform::Text>& plain) {
    platform::GameObject* go = MyUtilities::FindObjectInFirstLayer(container, name);
    if (go == nullptr) return;
    rich = go->GetComponent<platform::RichText>();
    if (!rich) plain = go->GetComponent<platform::Text>();
}

// Prefers the rich label in the same way as TakeLabel. With neither present the text is dropped
// silently.
void SetLabel(platform::Handle<platform::RichText>& rich, platform::Handle<platform::Text>& plain,
              const std::string& text) {
    if (platform::RichText* r = rich.Get())
        r->SetText(text);
    else if (platform::Text* t = plain.Get())
        t->SetText(text);
}

}  // namespace

// ---------------------------------------------------------------- shared parts

MyUGUIPopupDialog::MyUGUIPopupDialog(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

void MyUGUIPopupDialog::OnUGUIInit() {
    // The base makes the view, so it must run before anything can be looked up in it.
    MyUGUIPopup::OnUGUIInit();
    // The container may sit at any depth of the view, but the labels and buttons are searched only
    // in its first layer. A part nested deeper in the prefab is not found and its handle stays
    // null.
    _container = MyUtilities::FindObjectInAllLayers(GameObjectCanvas(), "Container");
    TakeLabel(_container.Get(), "Title", _textTitleRich, _textTitle);
    TakeLabel(_container.Get(), "Body", _textBodyRich, _textBody);
    _buttonClose = ButtonOf(_container.Get(), "ButtonClose");
}

void MyUGUIPopupDialog::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    // The handler reads the stored action when the tap comes, not now, so a SetData call after
    // entering still takes effect.
    _Listen(_buttonClose.Get(), [this] { _OnClickClose(); });
}

// The listeners go at exit and at the next entry (MyUGUIBase::AddListener),
// so a dialog shown again while open still answers each tap once.
void MyUGUIPopupDialog::_Listen(MyUGUIButton* button, std::function<void()> handler) {
    // A prefab may leave a button out; the dialog then works without it.
    if (button == nullptr) return;
    AddListener(button->OnEventPointerClick(), [handler = std::move(handler)](platform::PointerEventData&) { handler(); });
}

// Compares the show count before and after the action. If it was 3 and the action showed this
// dialog again, it is now 4, and hiding would close the new showing at once. With an empty action
// only the hide remains.
void MyUGUIPopupDialog::_Answer(const Action& action, bool isHide) {
    const int showing = ShowCount();
    if (action) {
        // The argument refers to a member that the action itself may replace by calling SetData.
        // Running a copy keeps the function and its captured values alive until it returns.
        Action callback = action;
        callback(AttachedData());
    }
    // An action that showed this dialog again keeps it open for that showing.
    if (isHide && ShowCount() == showing) Hide();
}

void MyUGUIPopupDialog::OnUGUIUpdate(float deltaTime) { MyUGUIPopup::OnUGUIUpdate(deltaTime); }

void MyUGUIPopupDialog::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();
    // Releases what the action captured, and keeps a retained dialog from running it in a later
    // showing. The texts are not reset here.
    _onClickCloseCallback = nullptr;
}

bool MyUGUIPopupDialog::OnUGUIInvisible() { return MyUGUIPopup::OnUGUIInvisible(); }

// Works on the handles found in OnUGUIInit. Called earlier, it would store the action but lose the
// texts and the button's visibility. Title and body are both written each time, so a reused dialog
// keeps neither from its last showing.
void MyUGUIPopupDialog::_SetTexts(const std::string& title, const std::string& body, bool isShowCloseButton,
                                  Action actionClose) {
    SetLabel(_textTitleRich, _textTitle, title);
    SetLabel(_textBodyRich, _textBody, body);
    if (MyUGUIButton* close = _buttonClose.Get()) close->GetGameObject()->SetActive(isShowCloseButton);
    // Stored whether or not the close button is shown; while the button is hidden there is no tap
    // to run it.
    _onClickCloseCallback = std::move(actionClose);
}

// The close button hides the dialog whatever the auto-hide setting of the other buttons, unless
// its action shows the dialog again.
void MyUGUIPopupDialog::_OnClickClose() { _Answer(_onClickCloseCallback, true); }

// ---------------------------------------------------------------- no button

MyUGUIPopup0Button::MyUGUIPopup0Button(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopupDialog(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

// Passing a close action is what turns the close button on, even if the action is empty.
void MyUGUIPopup0Button::SetData(const std::string& title, const std::string& body, Action actionClose) {
    _SetData(title, body, true, std::move(actionClose));
}
// Shows no button at all, so the dialog closes only from outside, for example by Hide() or a tap
// on the overlay.
void MyUGUIPopup0Button::SetData(const std::string& title, const std::string& body) {
    _SetData(title, body, false, nullptr);
}
void MyUGUIPopup0Button::SetData(const std::string& body, Action actionClose) {
    _SetData("", body, true, std::move(actionClose));
}
// The close button can be shown here without an action; tapping it then just hides the dialog.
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

// The forms with a close action show the close button and those without hide it. Only the form
// that takes a flag for it sets the button's visibility independently of an action.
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
// Neither button gets an action, so the main button only hides the dialog, or does nothing when
// auto-hide is off.
void MyUGUIPopup1Button::SetData(const std::string& content, const std::string& buttonMain,
                                 MyUGUIFlag isShowCloseButton, MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData("", content, buttonMain, nullptr, isShowCloseButton, nullptr, isAutoHideWhenClickButton);
}

// All public forms end here, so each call replaces the texts, both actions and the auto-hide
// setting together; nothing from an earlier call is left over.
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
    // Needs _container, which the shared init has just looked up.
    _buttonMain = ButtonOf(_container.Get(), "ButtonMain");
}

void MyUGUIPopup1Button::OnUGUIEnter() {
    MyUGUIPopupDialog::OnUGUIEnter();
    // The shared enter step comes first, so an enter callback can fill in the dialog before its
    // buttons answer.
    _Listen(_buttonMain.Get(), [this] { _OnClickMain(); });
}

bool MyUGUIPopup1Button::OnUGUIVisible() { return MyUGUIPopupDialog::OnUGUIVisible(); }

void MyUGUIPopup1Button::OnUGUIExit() {
    MyUGUIPopupDialog::OnUGUIExit();
    // The shared exit clears only the close action, so this class has to release its own.
    _onClickMainCallback = nullptr;
}

// The auto-hide setting is passed by value before the action runs. An action that calls SetData
// with another setting does not change whether this tap hides the dialog.
void MyUGUIPopup1Button::_OnClickMain() { _Answer(_onClickMainCallback, _isAutoHideWhenClickButton); }

// ---------------------------------------------------------------- two buttons

MyUGUIPopup2Buttons::MyUGUIPopup2Buttons(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopupDialog(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

// As with one button, a close action turns the close button on. The forms differ only in which
// texts and actions the caller supplies, and all pass through _SetData.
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
// For a dialog whose answer needs no action: by default either button simply hides it.
void MyUGUIPopup2Buttons::SetData(const std::string& body, const std::string& buttonLeft,
                                  const std::string& buttonRight, MyUGUIFlag isShowCloseButton,
                                  MyUGUIFlag isAutoHideWhenClickButton) {
    _SetData("", body, buttonLeft, nullptr, buttonRight, nullptr, isShowCloseButton, nullptr,
             isAutoHideWhenClickButton);
}

// Each button's text and action are handled separately: a button missing from the prefab loses its
// text, but its action is still stored.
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
    // The names must match objects directly under the container; if one is missing, only that
    // button stops working.
    _buttonLeft = ButtonOf(_container.Get(), "ButtonLeft");
    _buttonRight = ButtonOf(_container.Get(), "ButtonRight");
}

void MyUGUIPopup2Buttons::OnUGUIEnter() {
    MyUGUIPopupDialog::OnUGUIEnter();
    // Each button has its own handler, so the action can tell left from right without looking at
    // the event.
    _Listen(_buttonLeft.Get(), [this] { _OnClickLeft(); });
    _Listen(_buttonRight.Get(), [this] { _OnClickRight(); });
}

bool MyUGUIPopup2Buttons::OnUGUIVisible() { return MyUGUIPopupDialog::OnUGUIVisible(); }

void MyUGUIPopup2Buttons::OnUGUIExit() {
    MyUGUIPopupDialog::OnUGUIExit();
    // Both go together with the close action, so no answer from this showing is left for the next
    // one.
    _onClickLeftCallback = nullptr;
    _onClickRightCallback = nullptr;
}

// Left and right share one auto-hide setting; a caller that wants only one of them to close the
// dialog turns it off and calls Hide() in that action.
void MyUGUIPopup2Buttons::_OnClickLeft() { _Answer(_onClickLeftCallback, _isAutoHideWhenClickButton); }

void MyUGUIPopup2Buttons::_OnClickRight() { _Answer(_onClickRightCallback, _isAutoHideWhenClickButton); }
