// The way around the samples, on the sample HUD's layout: Previous and Next
// show the screens of the samples engine scene in their configuration order
// (wrapping round), Popup opens the sample popup; the keys N, P and O do the
// same (the arrow keys move the field-of-view demo's guard). The label says
// which of the screens shows ("3 / 10").
#pragma once

#include "platform/Component.h"
#include "platform/Text.h"
#include "ui/widgets/MyUGUIButton.h"

class MyUGUISampleNavigator : public platform::Component {
    QM_COMPONENT(MyUGUISampleNavigator)

public:
    MyUGUISampleNavigator() = default;

    platform::Handle<MyUGUIButton> _buttonPrevious;
    platform::Handle<MyUGUIButton> _buttonNext;
    platform::Handle<MyUGUIButton> _buttonPopup;
    platform::Handle<platform::Text> _label;
    int _popupID = 13;

    // The screen `step` places on from the current one (-1 previous, +1 next).
    void Show(int step);
    void ShowPopup();

    // "previous", "next", "popup" (buttons), "label" (a text), "popupID".
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    MyUGUISampleNavigator(const MyUGUISampleNavigator& other);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Listener {
        platform::Handle<MyUGUIButton> button;
        int id = 0;
    };
    std::vector<Listener> _listeners;
};
