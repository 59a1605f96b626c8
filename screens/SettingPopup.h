// The settings popup: music track and volume, sound volume, vibration, shake,
// reminder notifications, the interface language and a rating button. Every
// change is written to its setting at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/MyLocalizationManagerBase.h"
#include "platform/Slider.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/widgets/MyUGUIButton.h"
#include "ui/widgets/MyUGUIDragDrop.h"
#include "ui/widgets/MyUGUIToggleButton.h"

class SettingPopup : public MyUGUIPopup {
public:
    using ELanguage = MyLocalizationManagerBase::ELanguage;

    SettingPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    // The track names by music index, and the language entries by index.
    static const std::vector<std::string>& MusicNames();
    static const std::vector<std::string>& LanguageNames();
    static ELanguage LanguageOfIndex(int index);
    // The entry of a language, or -1 when the list has none for it.
    static int IndexOfLanguage(ELanguage language);

    void SetChangeLanguageCallback(std::function<void()> onChangeLanguage) {
        _onChangeLanguage = std::move(onChangeLanguage);
    }

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickClose(platform::PointerEventData& eventData);
    void _OnClickRate(platform::PointerEventData& eventData);
    void _OnChangeBGM(int index);
    void _OnChangeBGM(float value);
    void _OnChangeSFX(float value);
    void _OnClickVibration(bool isTurnOn);
    void _OnClickShake(bool isTurnOn);
    void _OnClickNotification(bool isTurnOn);
    void _OnChangeLanguage(int index);
    void _OnOpenDropdownBGM();
    void _OnCloseDropdownBGM();
    void _OnOpenDropdownLanguage();
    void _OnCloseDropdownLanguage();

private:
    void _ShowArrows(platform::Handle<platform::GameObject>& up, platform::Handle<platform::GameObject>& down,
                     bool isOpen);

    platform::Handle<MyUGUIButton> _buttonClose;
    platform::Handle<MyUGUIDropdown> _dropdownMusic;
    platform::Handle<platform::GameObject> _gameObjectMusicArrowUp;
    platform::Handle<platform::GameObject> _gameObjectMusicArrowDown;
    platform::Handle<platform::Slider> _sliderMusic;
    platform::Handle<platform::Slider> _sliderSound;
    platform::Handle<MyUGUIToggleButton> _toggleVibration;
    platform::Handle<MyUGUIToggleButton> _toggleShake;
    platform::Handle<MyUGUIToggleButton> _toggleNotification;
    platform::Handle<MyUGUIButton> _buttonRate;
    platform::Handle<MyUGUIDropdown> _dropdownLanguage;
    platform::Handle<platform::GameObject> _gameObjectLanguageArrowUp;
    platform::Handle<platform::GameObject> _gameObjectLanguageArrowDown;
    std::function<void()> _onChangeLanguage;
    // Listener ids: close, rate, music track, music volume, sound volume,
    // vibration, shake, notification, language.
    // Set while this popup's open and close handlers are on the dropdowns.
    bool _isDropdownHandled = false;
};
