/*
 * Connects the widgets of one popup layout to the sound, profile and localization managers.
 * OnUGUIInit() looks the widgets up and keeps handles to them; OnUGUIEnter() attaches the
 * listeners and then fills the widgets from the stored settings. From then on data flows the other
 * way, from a widget's event through its handler to the manager that owns the setting. The track,
 * volume and language handlers act only in EBaseState::Update, so value events raised outside that
 * state change nothing. OnUGUIExit() must follow an entry, because it takes this popup's handlers
 * off the dropdowns again.
 */
#include "screens/SettingPopup.h"

#include <memory>

#include "content/MyLocalizationManager.h"
#include "content/MySoundManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "services/AnalyticsManager.h"

namespace {

using ELanguage = MyLocalizationManagerBase::ELanguage;

// One row of the language dropdown. The row's position in kLanguages is the dropdown value, so the
// labels, LanguageOfIndex() and IndexOfLanguage() all depend on the same order.
struct LanguageEntry {
    const char* name;
    ELanguage language;
};

// The Arabic name is given without its diacritic marks; the label's text
// shaper joins the letters for display.
const LanguageEntry kLanguages[] = {
    {"Bahasa", ELanguage::Indonesian},
    {"Deutsch", ELanguage::German},
    {"English", ELanguage::English},
    {"Español", ELanguage::Spanish},
    {"Français", ELanguage::French},
    {"Italiano", ELanguage::Italian},
    {"Português", ELanguage::Portuguese},
    {"Pусский", ELanguage::Russian},
    {"Tiếng Việt", ELanguage::Vietnamese},
    {"Türkçe", ELanguage::Turkish},
    {"Українська", ELanguage::Ukrainian},
    {"العربية", ELanguage::Arabic},
    {"हिन्दी", ELanguage::Hindi},
    {"ไทย", ELanguage::Thai},
    {"한국어", ELanguage::Korean},
    {"日本語", ELanguage::Japanese},
    {"简体中文", ELanguage::ChineseSimplified},
    {"繁體中文", ELanguage::ChineseTraditional},
};
// Derived from the table, now 18 rows, so a new row widens the range check and the search without
// another edit.
constexpr int kLanguageCount = static_cast<int>(sizeof(kLanguages) / sizeof(kLanguages[0]));
// Has to match the position of the English row: Bahasa is 0, Deutsch 1, English 2. A row put in
// before English moves it, and this number must move too.
constexpr int kEnglishIndex = 2;

// Resolves a widget by its path under the popup's root. A missing object costs one warning and
// gives an empty handle, so the rest of the popup goes on working without that line.
template <class T>
platform::Handle<T> Find(platform::GameObject* root, const char* path) {
    platform::GameObject* go = MyUtilities::FindObject(root, path);
    if (go == nullptr) {
        platform::Log::Warning(std::string("[SettingPopup] OnUGUIInit(): the layout has no \"") + path + "\".");
        return {};
    }
    // An object that exists but has no T component gives no warning here; users of the handle find
    // out through their own test of Get().
    return platform::Handle<T>(go->GetComponent<T>());
}

// The quiet variant, used for the dropdown arrows. They are decoration, and _ShowArrows() tests
// each one before use.
platform::Handle<platform::GameObject> FindObject(platform::GameObject* root, const char* path) {
    return platform::Handle<platform::GameObject>(MyUtilities::FindObject(root, path));
}

}  // namespace

SettingPopup::SettingPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

// A name's position is the number _OnChangeBGM(int) stores in the profile. Reordering the list
// would put another name beside an index that is already saved.
const std::vector<std::string>& SettingPopup::MusicNames() {
    static const std::vector<std::string> kNames = {"Smooth Jazz", "Romantic Jazz", "Catchy Puzzle"};
    return kNames;
}

const std::vector<std::string>& SettingPopup::LanguageNames() {
    // Filled once, on the first call, by a lambda that runs in place. It copies the labels in
    // table order, so label i belongs to LanguageOfIndex(i).
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (const auto& entry : kLanguages) names.emplace_back(entry.name);
        return names;
    }();
    return kNames;
}

SettingPopup::ELanguage SettingPopup::LanguageOfIndex(int index) {
    // An index outside the table falls back to English: -1 and 18 both give English, while 3 gives
    // Spanish.
    if (index < 0 || index >= kLanguageCount) return ELanguage::English;
    return kLanguages[index].language;
}

int SettingPopup::IndexOfLanguage(ELanguage language) {
    // The general Chinese value has no row of its own and is shown as the simplified entry, index
    // 16. Without this mapping the search would return -1 and OnUGUIEnter() would switch the game
    // to English.
    if (language == ELanguage::Chinese) language = ELanguage::ChineseSimplified;
    for (int i = 0; i < kLanguageCount; ++i) {
        if (kLanguages[i].language == language) return i;
    }
    return -1;
}

void SettingPopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    platform::GameObject* root = GameObject();
    _buttonClose = Find<MyUGUIButton>(root, "Container/ButtonClose");
    _dropdownMusic = Find<MyUGUIDropdown>(root, "Container/Lines/BGM_Song/Dropdown");
    _gameObjectMusicArrowUp = FindObject(root, "Container/Lines/BGM_Song/Dropdown/ArrowUp");
    _gameObjectMusicArrowDown = FindObject(root, "Container/Lines/BGM_Song/Dropdown/ArrowDown");
    _sliderMusic = Find<platform::Slider>(root, "Container/Lines/BGM_Volume/Slider");
    _sliderSound = Find<platform::Slider>(root, "Container/Lines/SFX/Slider");
    _toggleVibration = Find<MyUGUIToggleButton>(root, "Container/Lines/Vibration/ToggleButton");
    _toggleShake = Find<MyUGUIToggleButton>(root, "Container/Lines/Shake/ToggleButton");
    _toggleNotification = Find<MyUGUIToggleButton>(root, "Container/Lines/Notification/ToggleButton");
    _buttonRate = Find<MyUGUIButton>(root, "Container/Lines/Rate/Button");
    _dropdownLanguage = Find<MyUGUIDropdown>(root, "Container/Lines/Language/Dropdown");
    _gameObjectLanguageArrowUp = FindObject(root, "Container/Lines/Language/Dropdown/ArrowUp");
    _gameObjectLanguageArrowDown = FindObject(root, "Container/Lines/Language/Dropdown/ArrowDown");
}

void SettingPopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    // Adapts a one-argument member function to a listener. The value's type is deduced, so the
    // same helper serves int, float and bool events. The pointer events are bound by hand below
    // because their handlers take the event data by non-const reference.
    auto on = [this](auto& event, auto handler) {
        AddListener(event, [this, handler](auto value) { (this->*handler)(value); });
    };
    if (auto* b = _buttonClose.Get())
        AddListener(b->OnEventPointerClick(), [this](platform::PointerEventData& e) { _OnClickClose(e); });
    if (auto* b = _buttonRate.Get())
        AddListener(b->OnEventPointerClick(), [this](platform::PointerEventData& e) { _OnClickRate(e); });
    // _OnChangeBGM is overloaded for the track index and the volume. The casts name the wanted
    // overload, as the helper's deduced parameter cannot choose between them.
    if (auto* d = _dropdownMusic.Get()) on(d->OnValueChanged(), static_cast<void (SettingPopup::*)(int)>(&SettingPopup::_OnChangeBGM));
    if (auto* s = _sliderMusic.Get()) on(s->OnValueChanged(), static_cast<void (SettingPopup::*)(float)>(&SettingPopup::_OnChangeBGM));
    if (auto* s = _sliderSound.Get()) on(s->OnValueChanged(), &SettingPopup::_OnChangeSFX);
    if (auto* t = _toggleVibration.Get()) on(t->OnValueChange, &SettingPopup::_OnClickVibration);
    if (auto* t = _toggleShake.Get()) on(t->OnValueChange, &SettingPopup::_OnClickShake);
    if (auto* t = _toggleNotification.Get()) on(t->OnValueChange, &SettingPopup::_OnClickNotification);
    if (auto* d = _dropdownLanguage.Get()) on(d->OnValueChanged(), &SettingPopup::_OnChangeLanguage);
    // The dropdowns keep plain handler lists: this popup's pair is added on
    // entry and taken off again on exit.
    if (auto* d = _dropdownMusic.Get()) {
        d->AddOnOpen(Life().Bind([this] { _OnOpenDropdownBGM(); }));
        d->AddOnClose(Life().Bind([this] { _OnCloseDropdownBGM(); }));
    }
    if (auto* d = _dropdownLanguage.Get()) {
        d->AddOnOpen(Life().Bind([this] { _OnOpenDropdownLanguage(); }));
        d->AddOnClose(Life().Bind([this] { _OnCloseDropdownLanguage(); }));
    }
    // Tells OnUGUIExit() that there is a pair to take off. It is set even when a dropdown is
    // missing, since the exit tests each handle again.
    _isDropdownHandled = true;

    MySoundManager* sound = MySoundManager::Instance();
    ProfileManager& profile = ProfileManager::Instance();
    if (sound != nullptr) {
        if (auto* s = _sliderMusic.Get()) s->SetValue(sound->VolumeBGM());
        if (auto* s = _sliderSound.Get()) s->SetValue(sound->VolumeSFX());
    }
    // Without a sound manager the vibration toggle shows off.
    if (auto* t = _toggleVibration.Get()) t->SetToggle(sound != nullptr && sound->IsEnableVibrate(), false);
    if (auto* t = _toggleShake.Get()) t->SetToggle(profile.IsShake(), false);
    if (auto* t = _toggleNotification.Get()) t->SetToggle(profile.IsNotification(), false);
    if (auto* d = _dropdownMusic.Get()) {
        // The popup can be entered more than once, so old options are cleared before the list is
        // added. The value comes last because it is an index into that list.
        d->ClearOptions();
        d->AddOptions(MusicNames());
        d->SetValue(profile.MusicIndex());
    }
    if (auto* d = _dropdownLanguage.Get()) {
        d->ClearOptions();
        d->AddOptions(LanguageNames());
        int index = kEnglishIndex;
        if (MyLocalizationManager* l10n = MyLocalizationManager::Instance()) {
            index = IndexOfLanguage(l10n->Language());
            // The current language has no row. The manager itself is set to English, so the
            // selected row and the manager's language agree.
            if (index < 0) {
                l10n->SetLanguage(ELanguage::English);
                index = kEnglishIndex;
            }
        }
        d->SetValue(index);
    }
    _ShowArrows(_gameObjectLanguageArrowUp, _gameObjectLanguageArrowDown, false);
}

bool SettingPopup::OnUGUIVisible() {
    const bool done = MyUGUIPopup::OnUGUIVisible();
    if (done) {
        if (MyLocalizationManager* l10n = MyLocalizationManager::Instance())
            AnalyticsManager::SetLanguage(l10n->Language());
    }
    return done;
}

// Nothing is polled per frame, as changes arrive through widget events. The base class's update is
// not called from here.
void SettingPopup::OnUGUIUpdate(float) {}

void SettingPopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();  // drops the listeners added on entry
    if (_isDropdownHandled) {
        // The lists are copied, shortened by their last handler and written back. This relies on
        // the popup's handler still being the last one, so whoever adds a handler during the
        // popup's stay must remove it before this exit. The flag keeps a second exit from taking
        // off a handler that is not this popup's.
        for (MyUGUIDropdown* d : {_dropdownMusic.Get(), _dropdownLanguage.Get()}) {
            if (d == nullptr) continue;
            auto open = d->OnOpen();
            auto close = d->OnClose();
            if (!open.empty()) open.pop_back();
            if (!close.empty()) close.pop_back();
            d->SetOnOpen(std::move(open));
            d->SetOnClose(std::move(close));
        }
        _isDropdownHandled = false;
    }
    // A language picked in the dropdown is reported to analytics here, on leaving;
    // _OnChangeLanguage() itself sends nothing.
    if (MyLocalizationManager* l10n = MyLocalizationManager::Instance())
        AnalyticsManager::SetLanguage(l10n->Language());
}

bool SettingPopup::OnUGUIInvisible() { return MyUGUIPopup::OnUGUIInvisible(); }

void SettingPopup::OnUGUIBackKey() { Hide(); }

void SettingPopup::_OnClickClose(platform::PointerEventData&) { Hide(); }

void SettingPopup::_OnClickRate(platform::PointerEventData&) {
    AnalyticsManager::LogClickSettingPopupRate();
    platform::Application::OpenURL(DataManager::Instance().GetStoreUrl());
}

void SettingPopup::_OnChangeBGM(int index) {
    // Drops the events that filling the dropdown may raise during entry. Otherwise opening the
    // popup could log a click and restart the music.
    if (State() != EBaseState::Update) return;
    AnalyticsManager::LogClickSettingPopupMusic(index);
    // The index is stored before the clip is requested, because GetAudioClipMusic() is not passed
    // the choice. It is stored even when there is no sound manager to play it.
    ProfileManager::Instance().SetMusicIndex(index);
    if (MySoundManager* sound = MySoundManager::Instance())
        sound->PlayBGM(AssetManager::Instance()->GetAudioClipMusic(), true, 0.0f);
}

void SettingPopup::_OnChangeBGM(float value) {
    if (State() != EBaseState::Update) return;
    if (MySoundManager* sound = MySoundManager::Instance()) sound->SetVolumeBGM(value);
}

void SettingPopup::_OnChangeSFX(float value) {
    if (State() != EBaseState::Update) return;
    if (MySoundManager* sound = MySoundManager::Instance()) sound->SetVolumeSFX(value);
}

// The click is logged first, with or without a sound manager. The new setting is stored before the
// sample vibration, which is requested for both on and off but skipped in the Enter state.
void SettingPopup::_OnClickVibration(bool isTurnOn) {
    AnalyticsManager::LogClickSettingPopupVibration(isTurnOn);
    MySoundManager* sound = MySoundManager::Instance();
    if (sound == nullptr) return;
    sound->SetIsEnableVibrate(isTurnOn);
    if (State() != EBaseState::Enter) sound->Vibrate();
}

void SettingPopup::_OnClickShake(bool isTurnOn) {
    AnalyticsManager::LogClickSettingPopupShake(isTurnOn);
    ProfileManager::Instance().SetIsShake(isTurnOn);
}

void SettingPopup::_OnClickNotification(bool isTurnOn) {
    AnalyticsManager::LogClickSettingPopupNotification(isTurnOn);
    ProfileManager::Instance().SetIsNotification(isTurnOn);
}

void SettingPopup::_OnChangeLanguage(int index) {
    if (State() != EBaseState::Update) return;
    const ELanguage language = LanguageOfIndex(index);
    if (MyLocalizationManager* l10n = MyLocalizationManager::Instance()) {
        l10n->SetLanguage(language);
        // The new language is set and loaded before Refresh(), and the callback comes last, so its
        // owner already finds the new language in place. The callback also runs without a
        // localization manager; it is tested first because calling an empty std::function throws.
        l10n->LoadLanguage(language, false);
        l10n->Refresh();
    }
    if (_onChangeLanguage) _onChangeLanguage();
}

// Up stands for an open list and down for a closed one. When both objects exist, exactly one of
// them is active afterwards.
void SettingPopup::_ShowArrows(platform::Handle<platform::GameObject>& up,
                               platform::Handle<platform::GameObject>& down, bool isOpen) {
    if (auto* u = up.Get()) u->SetActive(isOpen);
    if (auto* d = down.Get()) d->SetActive(!isOpen);
}

void SettingPopup::_OnOpenDropdownBGM() {
    if (MySoundManager* sound = MySoundManager::Instance()) sound->PlaySFX("Sounds/sfx_click", 0, 1);
    _ShowArrows(_gameObjectMusicArrowUp, _gameObjectMusicArrowDown, true);
}

void SettingPopup::_OnCloseDropdownBGM() {
    if (MySoundManager* sound = MySoundManager::Instance()) sound->PlaySFX("Sounds/sfx_click", 0, 1);
    _ShowArrows(_gameObjectMusicArrowUp, _gameObjectMusicArrowDown, false);
}

void SettingPopup::_OnOpenDropdownLanguage() {
    if (MySoundManager* sound = MySoundManager::Instance()) sound->PlaySFX("Sounds/sfx_click", 0, 1);
    _ShowArrows(_gameObjectLanguageArrowUp, _gameObjectLanguageArrowDown, true);
}

void SettingPopup::_OnCloseDropdownLanguage() {
    if (MySoundManager* sound = MySoundManager::Instance()) sound->PlaySFX("Sounds/sfx_click", 0, 1);
    _ShowArrows(_gameObjectLanguageArrowUp, _gameObjectLanguageArrowDown, false);
}
