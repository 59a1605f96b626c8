// Ready-made dialogs: title and text with no button, one main button, or a
// left and a right button, each with an optional close button. Each callback
// receives the popup's attached data.
#pragma once

#include <any>
#include <concepts>
#include <functional>
#include <string>

#include "platform/Text.h"
#include "ui/MyUGUIPopupBase.h"

class MyUGUIButton;

// A bool argument that takes only a bool: no text or callback turns into it,
// so the SetData forms below never pick a form by accident.
struct MyUGUIFlag {
    // With a plain bool parameter, C++ would prefer turning a string literal into a bool over
    // building a std::string from it. SetData("Title", "Body") would then pick the form taking a
    // body and a flag, and "Body" would become true.
    template <class B>
        requires std::same_as<B, bool>
    MyUGUIFlag(B b) : value(b) {}  // NOLINT: implicit from bool only
    // Lets the flag be passed straight on to the _SetData methods, which take a plain bool.
    operator bool() const { return value; }  // NOLINT
    bool value;
};

// The parts the three dialogs share: title, body and close button.
class MyUGUIPopupDialog : public MyUGUIPopup {
public:
    using Action = std::function<void(const std::any&)>;

    // Has no default values, unlike the constructors of the three dialogs, which pass both flags
    // on.
    MyUGUIPopupDialog(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable);

    // Subclasses call these first in their own overrides: init provides _container for their
    // lookups, and exit clears the shared close action.
    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;

protected:
    // Call only after OnUGUIInit, since the texts go to labels found there.
    void _SetTexts(const std::string& title, const std::string& body, bool isShowCloseButton, Action actionClose);
    // Runs a button's action with the attached data, then hides the dialog when
    // asked, unless the action showed it again.
    void _Answer(const Action& action, bool isHide);
    // Accepts a null button and then does nothing, so callers need not check.
    void _Listen(MyUGUIButton* button, std::function<void()> handler);
    void _OnClickClose();

    // Found in OnUGUIInit, as are the labels and buttons below; a part missing from the prefab
    // leaves its handle null.
    platform::Handle<platform::GameObject> _container;
    // Title and body each have a rich and a plain handle, of which the rich one is used when it is
    // set.
    platform::Handle<platform::RichText> _textTitleRich;
    platform::Handle<platform::Text> _textTitle;
    platform::Handle<platform::RichText> _textBodyRich;
    platform::Handle<platform::Text> _textBody;
    platform::Handle<MyUGUIButton> _buttonClose;
    // Belongs to one showing: set by _SetTexts and cleared in OnUGUIExit.
    Action _onClickCloseCallback;
};

// Adds no buttons of its own, so the shared init, enter and exit steps are enough and only the
// SetData forms are new.
class MyUGUIPopup0Button : public MyUGUIPopupDialog {
public:
    MyUGUIPopup0Button(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    void SetData(const std::string& title, const std::string& body, Action actionClose);
    void SetData(const std::string& title, const std::string& body);
    void SetData(const std::string& body, Action actionClose);
    // SetData("Saved") shows a body without a close button and SetData("Saved", true) adds one.
    // SetData("Saved", "Done") takes the form with title and body instead.
    void SetData(const std::string& body, MyUGUIFlag isShowCloseButton = false);

protected:
    void _SetData(const std::string& title, const std::string& body, bool isShowCloseButton, Action actionClose);
};

// Adds a main button with its own action. Its tap may leave the dialog open, while the close
// button hides it.
class MyUGUIPopup1Button : public MyUGUIPopupDialog {
public:
    MyUGUIPopup1Button(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    void SetData(const std::string& title, const std::string& content, const std::string& mainButton,
                 Action actionMain, Action actionClose, MyUGUIFlag isAutoHideWhenClickButton = true);
    // Three texts select this form: title, content and button text, with no action and auto-hide
    // on.
    void SetData(const std::string& title, const std::string& content, const std::string& mainButton,
                 Action actionMain = nullptr, MyUGUIFlag isAutoHideWhenClickButton = true);
    void SetData(const std::string& content, const std::string& mainButton, Action actionMain, Action actionClose,
                 MyUGUIFlag isAutoHideWhenClickButton = true);
    void SetData(const std::string& content, const std::string& buttonMain, Action actionMain,
                 MyUGUIFlag isAutoHideWhenClickButton = true);
    // Two texts select this form, so the first is the content and not a title. A bool after them
    // is the close button flag; auto-hide can only be given as a second one.
    void SetData(const std::string& content, const std::string& buttonMain, MyUGUIFlag isShowCloseButton = false,
                 MyUGUIFlag isAutoHideWhenClickButton = true);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIExit() override;

    bool IsAutoHideWhenClickButton() const { return _isAutoHideWhenClickButton; }

protected:
    // The one place where the public forms meet; a new form should end here too, so that no old
    // action survives.
    void _SetData(const std::string& title, const std::string& body, const std::string& buttonMain,
                  Action actionMain, bool isShowButtonClose, Action actionClose, bool isAutoHideWhenClickButton);
    void _OnClickMain();

    platform::Handle<MyUGUIButton> _buttonMain;
    Action _onClickMainCallback;
    // Stays false until SetData is called; before that a tap on the main button neither runs an
    // action nor hides the dialog.
    bool _isAutoHideWhenClickButton = false;
};

// Adds a left and a right button with separate actions and one common auto-hide setting.
class MyUGUIPopup2Buttons : public MyUGUIPopupDialog {
public:
    MyUGUIPopup2Buttons(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    void SetData(const std::string& title, const std::string& body, const std::string& buttonLeft, Action actionLeft,
                 const std::string& buttonRight, Action actionRight, Action actionClose,
                 MyUGUIFlag isAutoHideWhenClickButton = true);
    // Takes no button texts, so the third argument is already the left action; its type is what
    // separates this form from the one with texts.
    void SetData(const std::string& title, const std::string& body, Action actionLeft, Action actionRight,
                 Action actionClose, MyUGUIFlag isAutoHideWhenClickButton = true);
    void SetData(const std::string& title, const std::string& body, const std::string& buttonLeft, Action actionLeft,
                 const std::string& buttonRight, Action actionRight, MyUGUIFlag isAutoHideWhenClickButton = true);
    void SetData(const std::string& title, const std::string& body, Action actionLeft, Action actionRight,
                 MyUGUIFlag isAutoHideWhenClickButton = true);
    void SetData(const std::string& body, const std::string& buttonLeft, Action actionLeft,
                 const std::string& buttonRight, Action actionRight, Action actionClose,
                 MyUGUIFlag isAutoHideWhenClickButton = true);
    void SetData(const std::string& body, const std::string& buttonLeft, Action actionLeft,
                 const std::string& buttonRight, Action actionRight, MyUGUIFlag isAutoHideWhenClickButton = true);
    // Three texts here mean body, left and right, whereas in the one-button dialog the first of
    // three is the title.
    void SetData(const std::string& body, const std::string& buttonLeft, const std::string& buttonRight,
                 MyUGUIFlag isShowCloseButton = false, MyUGUIFlag isAutoHideWhenClickButton = true);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIExit() override;

    bool IsAutoHideWhenClickButton() const { return _isAutoHideWhenClickButton; }

protected:
    // Replaces the data of both buttons at once; there is no way to update just one side.
    void _SetData(const std::string& title, const std::string& body, const std::string& buttonLeft,
                  Action actionLeft, const std::string& buttonRight, Action actionRight, bool isShowButtonClose,
                  Action actionClose, bool isAutoHideWhenClickButton);
    void _OnClickLeft();
    void _OnClickRight();

    platform::Handle<MyUGUIButton> _buttonLeft;
    platform::Handle<MyUGUIButton> _buttonRight;
    Action _onClickLeftCallback;
    Action _onClickRightCallback;
    // Starts as true, unlike in the one-button dialog: a tap before SetData runs no action but
    // hides the dialog.
    bool _isAutoHideWhenClickButton = true;
};
