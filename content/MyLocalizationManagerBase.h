// The localization manager of the framework: the text table (one row per
// key, one column per language), the language of the run and the player's
// stored choice, text lookup by key, and the list of localizable components
// that Refresh() re-localizes after a language switch.
//
//   MyLocalizationManagerBase::Instance()->LoadKey("BUTTON_OK");
//
// The application's MyLocalizationManager derives from it and adds the
// repair of shaped Arabic texts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Resources.h"

class MyLocalizationManagerBase : public platform::Component {
    QM_COMPONENT(MyLocalizationManagerBase)

public:
    // Values 0 to 41 follow the engine's system-language numbering.
    enum class ELanguage : std::int32_t {
        None = -1,
        Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6,
        Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13,
        French = 14, German = 15, Greek = 16, Hebrew = 17, Hugarian = 18, Hungarian = 18, Icelandic = 19,
        Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Lithuanian = 25, Norwegian = 26,
        Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30, SerboCroatian = 31, Slovak = 32,
        Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36, Turkish = 37, Ukrainian = 38,
        Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41,
        Unknown = 42,  // the Khmer column
        Hindi = 43,
    };
    enum class ELocation : std::int32_t { Resources = 0, Persistent = 1, TextAsset = 2 };
    enum class EMode : std::int32_t { CacheOnly = 0, DeviceLanguageOnly = 1, DeviceLanguageAndCache = 2 };

    // The configuration asset ("Configs/MyLocalizationConfig.asset").
    struct MyLocalizationConfig {
        ELocation Location = ELocation::Resources;
        std::string PersistentPath = "/localization.csv";
        std::string ResourcesPath = "Configs/localization";
        std::shared_ptr<platform::TextAsset> TextAsset;
        EMode Mode = EMode::DeviceLanguageAndCache;
        ELanguage DefaultLanguage = ELanguage::English;

        // Fields of a "config" JSON resource; a field of the wrong type or an
        // unknown enumeration name is logged and keeps its default.
        static MyLocalizationConfig FromConfig(const platform::ConfigAsset& asset);
    };

    // Base of the localizable components: Localize() puts the current
    // language's content on the object.
    class MyLocalization : public platform::Component {
        QM_COMPONENT(MyLocalization)

    public:
        MyLocalization() = default;
        virtual void Localize() {}

    protected:
        MyLocalization(const MyLocalization& other) = default;
    };

    static inline const std::string CONFIG_DIRECTORY = "Configs/";
    static inline const std::string KEY_LANGUAGE = "MyLocalizationManager_Language";

    MyLocalizationManagerBase() = default;

    // The one manager: the first live one in the scenes (of this class or the
    // application's MyLocalizationManager), else a new MyLocalizationManager,
    // whichever of the two Instance() operations is asked first.
    static MyLocalizationManagerBase* Instance();

    const std::shared_ptr<MyLocalizationConfig>& Config() const { return _config; }
    // The configuration set on the component in the scene.
    void SetConfig(std::shared_ptr<MyLocalizationConfig> config) { _config = std::move(config); }

    ELanguage Language();
    // Sets and stores (with a flush) the language; the column in use stays.
    void SetLanguage(ELanguage value);

    void LoadConfig();
    void LoadLanguage(ELanguage language, bool isForce = false);
    std::string LoadKey(const std::string& key);

    void Register(MyLocalization* localization);
    void Unregister(MyLocalization* localization);
    void Refresh();
    std::string LocalizeKeys(const std::string& input, const std::string& prefixLoc = "[loc]");

    // The table header of a language (its member name; 18 is "Hungarian").
    static std::string LanguageName(ELanguage language);
    static std::optional<ELanguage> LanguageFromName(const std::string& name);
    // Whether the number is a member of ELanguage (other than None).
    static bool IsDefined(int value);

    // For tests and diagnostics.
    int LanguageIndex() const { return _languageIndex; }
    std::size_t RegisteredCount() const { return _localizations.size(); }

protected:
    MyLocalizationManagerBase(const MyLocalizationManagerBase& other) = default;
    void OnDestroy() override;

    virtual std::string _LoadArabicKey(const std::string& value) { return ""; }

    // Search-or-create shared by both accessors.
    template <class T>
    static T* _FindOrCreate(platform::Handle<T>& instance, const char* objectName);

private:
    void _LoadLocalization();
    void _LoadLanguage();
    void _LoadLanguageFromCache();
    void _LoadLanguageBasedOnDevice();
    void _LoadLanguageBasedOnDeviceAndCache();
    const MyLocalizationConfig& _Cfg();

    std::shared_ptr<MyLocalizationConfig> _config;
    [[maybe_unused]] bool _isAutoSaveOnChange = true;
    ELanguage _languageType = ELanguage::None;
    std::optional<std::vector<std::string>> _languageKeys;
    std::int32_t _languageIndex = 0;
    std::map<std::string, std::vector<std::string>> _dictionary;
    std::vector<platform::Handle<MyLocalization>> _localizations;
    bool _isColumnPicked = false;

    static inline platform::Handle<MyLocalizationManagerBase> _instance;
};
