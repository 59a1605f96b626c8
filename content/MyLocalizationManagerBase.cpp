/*
 * Reads a CSV table of texts with one column per language, settles which language the run uses,
 * and answers key lookups from the chosen column. Work is lazy: the first LoadKey() settles the
 * language from the stored choice, the device or the configured default, reads the table, and
 * picks the column through LoadLanguage(). The header names in _languageKeys and the rows in
 * _dictionary share one index, _languageIndex, so both have to come from the same table.
 * SetLanguage() moves no column; LoadLanguage() does, and Refresh() then makes the registered
 * components localize again.
 */
#include "content/MyLocalizationManagerBase.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "content/MyContentSource.h"
#include "content/MyContentText.h"
#include "content/MyFontKhmerConverter.h"
#include "content/MyLocalizationManager.h"
#include "foundation/MyCSV.h"
#include "foundation/MyCompileFlag.h"
#include "foundation/MyLocalizationHook.h"
#include "foundation/MyUtilitiesScene.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {

using ELanguage = MyLocalizationManagerBase::ELanguage;

// The one list behind LanguageName(), LanguageFromName() and IsDefined(): a value left out here,
// such as 24, counts as undefined in stored preferences, device answers and configuration alike.
struct LanguageEntry {
    int value;
    const char* name;
};

// Value 18 is named "Hungarian" (its second name "Hugarian" is read too).
constexpr LanguageEntry kLanguages[] = {
    {0, "Afrikaans"}, {1, "Arabic"}, {2, "Basque"}, {3, "Belarusian"}, {4, "Bulgarian"}, {5, "Catalan"},
    {6, "Chinese"}, {7, "Czech"}, {8, "Danish"}, {9, "Dutch"}, {10, "English"}, {11, "Estonian"},
    {12, "Faroese"}, {13, "Finnish"}, {14, "French"}, {15, "German"}, {16, "Greek"}, {17, "Hebrew"},
    {18, "Hungarian"}, {19, "Icelandic"}, {20, "Indonesian"}, {21, "Italian"}, {22, "Japanese"},
    {23, "Korean"}, {25, "Lithuanian"}, {26, "Norwegian"}, {27, "Polish"}, {28, "Portuguese"},
    {29, "Romanian"}, {30, "Russian"}, {31, "SerboCroatian"}, {32, "Slovak"}, {33, "Slovenian"},
    {34, "Spanish"}, {35, "Swedish"}, {36, "Thai"}, {37, "Turkish"}, {38, "Ukrainian"}, {39, "Vietnamese"},
    {40, "ChineseSimplified"}, {41, "ChineseTraditional"}, {42, "Unknown"}, {43, "Hindi"},
};

// A static inside the function is built on first use, so the lock is ready even for a caller that
// runs during static initialization.
std::mutex& SingletonLock() {
    static std::mutex lock;
    return lock;
}

const std::string kClass = "MyLocalizationManagerBase";

// An enumeration field given as its number or its member name.
template <class E>
E ReadEnum(const nlohmann::json& data, const char* key, E fallback,
           const std::vector<std::pair<std::string, E>>& names, bool (*valid)(int)) {
    if (!data.is_object() || !data.contains(key)) return fallback;
    const auto& v = data.at(key);
    if (v.is_number_integer()) {
        int n = v.get<int>();
        if (valid(n)) return static_cast<E>(n);
    } else if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (const auto& [name, value] : names)
            if (name == s) return value;
    }
    // Reached by a number that fails valid(), an unknown name and other JSON types: Mode 3 or
    // "cacheonly" is logged, while an absent field returns silently above.
    platform::Log::Error("[" + kClass + "] LoadConfig(): Field \"" + key + "\" holds " + v.dump() +
                         ", which is not valid; the default stays.");
    return fallback;
}

std::string ReadString(const nlohmann::json& data, const char* key, const std::string& fallback) {
    if (!data.is_object() || !data.contains(key)) return fallback;
    const auto& v = data.at(key);
    if (v.is_string()) return v.get<std::string>();
    platform::Log::Error("[" + kClass + "] LoadConfig(): Field \"" + key + "\" is not a text; the default stays.");
    return fallback;
}

}  // namespace

// ---- configuration ----

MyLocalizationManagerBase::MyLocalizationConfig MyLocalizationManagerBase::MyLocalizationConfig::FromConfig(
    const platform::ConfigAsset& asset) {
    // Starts from the member defaults and passes them on as fallbacks, so a partial asset changes
    // only the fields it holds.
    MyLocalizationConfig c;
    const auto& d = asset.data;
    c.Location = ReadEnum<ELocation>(d, "Location", c.Location,
                                     {{"Resources", ELocation::Resources},
                                      {"Persistent", ELocation::Persistent},
                                      {"TextAsset", ELocation::TextAsset}},
                                     [](int n) { return n >= 0 && n <= 2; });
    c.PersistentPath = ReadString(d, "PersistentPath", c.PersistentPath);
    c.ResourcesPath = ReadString(d, "ResourcesPath", c.ResourcesPath);
    std::string textAsset = ReadString(d, "TextAsset", "");
    if (!textAsset.empty()) {
        c.TextAsset = platform::Resources::Load<platform::TextAsset>(textAsset);
        if (!c.TextAsset)
            platform::Log::Error("[" + kClass + "] LoadConfig(): Could not find text asset \"" + textAsset + "\".");
    }
    c.Mode = ReadEnum<EMode>(d, "Mode", c.Mode,
                             {{"CacheOnly", EMode::CacheOnly},
                              {"DeviceLanguageOnly", EMode::DeviceLanguageOnly},
                              {"DeviceLanguageAndCache", EMode::DeviceLanguageAndCache}},
                             [](int n) { return n >= 0 && n <= 2; });
    // DefaultLanguage accepts the names in kLanguages plus the second spelling of 18. "None" is
    // not among them and -1 fails IsDefined(), so the asset cannot make None the default.
    std::vector<std::pair<std::string, ELanguage>> names;
    for (const auto& e : kLanguages) names.emplace_back(e.name, static_cast<ELanguage>(e.value));
    names.emplace_back("Hugarian", ELanguage::Hungarian);
    c.DefaultLanguage = ReadEnum<ELanguage>(d, "DefaultLanguage", c.DefaultLanguage, names,
                                            [](int n) { return MyLocalizationManagerBase::IsDefined(n); });
    return c;
}

// ---- names ----

std::string MyLocalizationManagerBase::LanguageName(ELanguage language) {
    // LoadLanguage() compares this name with the table header, so 18 has to give one fixed
    // spelling. A value without an entry gives its number: 24 becomes "24".
    int v = static_cast<int>(language);
    for (const auto& e : kLanguages)
        if (e.value == v) return e.name;
    return v == -1 ? "None" : std::to_string(v);
}

std::optional<MyLocalizationManagerBase::ELanguage> MyLocalizationManagerBase::LanguageFromName(
    const std::string& name) {
    for (const auto& e : kLanguages)
        if (name == e.name) return static_cast<ELanguage>(e.value);
    if (name == "Hugarian") return ELanguage::Hungarian;
    if (name == "None") return ELanguage::None;
    return std::nullopt;
}

bool MyLocalizationManagerBase::IsDefined(int value) {
    for (const auto& e : kLanguages)
        if (e.value == value) return true;
    return false;
}

// ---- singleton ----

template <class T>
T* MyLocalizationManagerBase::_FindOrCreate(platform::Handle<T>& instance, const char* objectName) {
    T* live = instance.Get();
    if (live != nullptr && !live->GetGameObject()->IsPendingDestroy()) return live;
    {
        // The lock covers the search, the creation and the storing of the handle, so a second
        // caller waiting here finds the first one's manager instead of making another.
        std::lock_guard<std::mutex> lock(SingletonLock());
        auto& engine = platform::Engine::Current();
        T* found = engine.template FindFirst<T>();
        if (found == nullptr) {
            platform::GameObject* go = platform::GameObject::Create(objectName);
            found = go->AddComponent<T>();
        }
        platform::DontDestroyOnLoad(found->GetGameObject());
        instance = found;
    }
    // The unit words of the framework's number and duration formats.
    MyLocalizationHook::SetLookup([](const std::string& key) {
        // The hook can be asked while no engine exists. Instance() needs one, so the bare key goes
        // back.
        if (!platform::Engine::HasCurrent()) return key;
        return MyLocalizationManagerBase::Instance()->LoadKey(key);
    });
    live = instance.Get();
    live->LoadConfig();
    return live;
}

// The template's body is in this source file alone, so each class it serves needs an explicit
// instantiation here for calls from other sources to link.
template MyLocalizationManagerBase* MyLocalizationManagerBase::_FindOrCreate<MyLocalizationManagerBase>(
    platform::Handle<MyLocalizationManagerBase>&, const char*);

MyLocalizationManagerBase* MyLocalizationManagerBase::Instance() {
    MyLocalizationManagerBase* live = _instance.Get();
    if (live != nullptr && !live->GetGameObject()->IsPendingDestroy()) return live;
    // A manager already in the scenes (of either class) is the one; with none,
    // the application's manager is made, as if it had been asked first.
    if (platform::Engine::Current().FindFirst<MyLocalizationManagerBase>() != nullptr)
        return _FindOrCreate(_instance, "MyLocalizationManagerBase");
    // The application's accessor has its own handle; storing its result here makes both accessors
    // give the same object.
    _instance = MyLocalizationManager::Instance();
    return _instance.Get();
}

void MyLocalizationManagerBase::OnDestroy() {
    // Only the manager that the handle names clears it; a second manager going away must leave the
    // shared one reachable.
    if (_instance.Get() == this) _instance.Reset();
    if (_isColumnPicked) platform::FontLibrary::Instance().SetCurrentLanguage("");
}

void MyLocalizationManagerBase::LoadConfig() {
    if (_config) return;
    // With no asset _config stays null, so a later call looks for it again; meanwhile _Cfg()
    // serves the defaults.
    auto asset = platform::Resources::Load<platform::ConfigAsset>(CONFIG_DIRECTORY + "MyLocalizationConfig" + ".asset");
    if (asset) _config = std::make_shared<MyLocalizationConfig>(MyLocalizationConfig::FromConfig(*asset));
}

const MyLocalizationManagerBase::MyLocalizationConfig& MyLocalizationManagerBase::_Cfg() {
    // Without a configuration asset the manager runs on a configuration of defaults.
    static const MyLocalizationConfig defaults;
    return _config ? *_config : defaults;
}

// ---- language ----

void MyLocalizationManagerBase::_LoadLanguage() {
    switch (_Cfg().Mode) {
        case EMode::CacheOnly: _LoadLanguageFromCache(); break;
        case EMode::DeviceLanguageOnly: _LoadLanguageBasedOnDevice(); break;
        case EMode::DeviceLanguageAndCache: _LoadLanguageBasedOnDeviceAndCache(); break;
        default: break;
    }
}

void MyLocalizationManagerBase::_LoadLanguageFromCache() {
    // -1 stands for no stored choice. A stored number without a language entry, such as 24, is
    // treated the same, and the configured default is used.
    int stored = platform::Engine::Current().Preferences().GetInt(KEY_LANGUAGE, -1);
    _languageType = (stored != -1 && IsDefined(stored)) ? static_cast<ELanguage>(stored) : _Cfg().DefaultLanguage;
}

void MyLocalizationManagerBase::_LoadLanguageBasedOnDevice() {
    int device = platform::Application::SystemLanguage();
    // Values above 41 are not taken from the device: 42 is the Khmer column, so a device that
    // reports 42 gets the default language.
    _languageType = (device <= 41 && IsDefined(device)) ? static_cast<ELanguage>(device) : _Cfg().DefaultLanguage;
}

void MyLocalizationManagerBase::_LoadLanguageBasedOnDeviceAndCache() {
    int stored = platform::Engine::Current().Preferences().GetInt(KEY_LANGUAGE, -1);
    if (stored != -1 && IsDefined(stored))
        _languageType = static_cast<ELanguage>(stored);
    else
        _LoadLanguageBasedOnDevice();
}

void MyLocalizationManagerBase::_LoadLocalization() {
    const MyLocalizationConfig& cfg = _Cfg();
    std::optional<std::string> text = MyContentSource::ReadTableText(
        kClass, "_LoadLocalization", static_cast<int>(cfg.Location), cfg.PersistentPath, cfg.ResourcesPath,
        cfg.TextAsset);
    // The table is parsed twice, once for its header and once into rows by key. With a header of
    // "key", "English", "Arabic" the first cell is dropped and _languageKeys holds English and
    // Arabic, so Arabic has index 1, which LoadKey() then uses in the key's row of _dictionary.
    auto parse = [this](const std::string& table) {
        auto rows = MyCSV::DeserializeByRow(table, false, ',', '"', "\\n");
        // A first line that is blank holds no header.
        if (rows.empty() || rows.front().empty() || (rows.front().size() == 1 && rows.front()[0].empty()))
            return false;
        _dictionary = MyCSV::DeserializeByRowAndRowName(table, false, ',', '"', "\\n");
        // The check above guarantees a first cell; without it begin() + 1 would run past the end
        // of an empty header.
        _languageKeys = std::vector<std::string>(rows.front().begin() + 1, rows.front().end());
        return true;
    };
    bool hasHeader = text && parse(*text);
    if (text && !hasHeader && cfg.Location == ELocation::Persistent) {
        // A persistent table that holds nothing (an empty or cut-off download)
        // must not hide the built-in one.
        platform::Log::Error("[" + kClass + "] _LoadLocalization(): The file \"" +
                             MyUtilities::PersistentDataPath() + cfg.PersistentPath +
                             "\" holds no table; reading \"" + cfg.ResourcesPath + "\".");
        text = MyContentSource::ReadTableText(kClass, "_LoadLocalization",
                                              static_cast<int>(ELocation::Resources), cfg.PersistentPath,
                                              cfg.ResourcesPath, cfg.TextAsset);
        hasHeader = text && parse(*text);
    }
    if (!hasHeader) {
        if (text)
            platform::Log::Error("[" + kClass + "] _LoadLocalization(): The table has no rows.");
        // One header name keeps _languageKeys set: LoadLanguage() dereferences it, and Language()
        // would otherwise read the table again on each call.
        _languageKeys = std::vector<std::string>{LanguageName(cfg.DefaultLanguage)};
    }
}

MyLocalizationManagerBase::ELanguage MyLocalizationManagerBase::Language() {
    if (_languageType == ELanguage::None) _LoadLanguage();
    if (!_languageKeys) _LoadLocalization();
    return _languageType;
}

void MyLocalizationManagerBase::SetLanguage(ELanguage value) {
    if (_languageType == ELanguage::None) _LoadLanguage();
    if (!_languageKeys) _LoadLocalization();
    _languageType = value;
    auto& prefs = platform::Engine::Current().Preferences();
    // This also runs for a language that LoadKey() settled by itself, so a device language becomes
    // the stored choice, and DeviceLanguageAndCache takes it from there on the next run.
    prefs.SetInt(KEY_LANGUAGE, static_cast<int>(value));
    prefs.Flush();
}

void MyLocalizationManagerBase::LoadLanguage(ELanguage language, bool isForce) {
    // Dropping the header names is what makes SetLanguage() read the table again.
    if (isForce) _languageKeys.reset();
    SetLanguage(language);
    if (MyCompileFlag::USE_MY_LOCALIZATION_KHMER) MyFontKhmerConverter::Initialize();
    const std::string name = LanguageName(_languageType);
    const auto& keys = *_languageKeys;
    // With no column of this name the index keeps its earlier value, which at the start is 0, the
    // first language column.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == name || (_languageType == ELanguage::Hungarian && keys[i] == "Hugarian")) {
            _languageIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
    // Set even when no header matched, or LoadKey() would repeat the pick on every lookup.
    _isColumnPicked = true;
    // Labels draw with the fonts (and the shaping and line-breaking rules) of
    // the column in use.
    bool inTable = _languageIndex >= 0 && static_cast<std::size_t>(_languageIndex) < keys.size();
    platform::FontLibrary::Instance().SetCurrentLanguage(
        inTable ? keys[static_cast<std::size_t>(_languageIndex)] : LanguageName(_languageType));
}

std::string MyLocalizationManagerBase::LoadKey(const std::string& key) {
    // SetLanguage() alone gives a language without a column, so the second test is needed to pick
    // one on the first lookup. Language() settles the language first, because LoadLanguage()
    // stores whatever it is given.
    if (_languageType == ELanguage::None || !_isColumnPicked) LoadLanguage(Language(), false);
    auto it = _dictionary.find(key);
    // A row may be shorter than the header: with index 2 and two texts in the row, the key itself
    // is returned, so a label shows which entry is absent.
    if (it == _dictionary.end() || _languageIndex < 0 ||
        static_cast<std::size_t>(_languageIndex) >= it->second.size()) {
        platform::Log::Warning("[" + kClass + "] LoadKey(): Key \"" + key + "\" missing or null");
        return key;
    }
    const std::string& text = it->second[static_cast<std::size_t>(_languageIndex)];
    if (MyCompileFlag::USE_MY_LOCALIZATION_ARABIC && _languageType == ELanguage::Arabic) return _LoadArabicKey(text);
    if (MyCompileFlag::USE_MY_LOCALIZATION_KHMER && _languageType == ELanguage::Unknown)
        return MyFontKhmerConverter::Convert(text);
    return text;
}

// ---- components ----

void MyLocalizationManagerBase::Register(MyLocalization* localization) { _localizations.emplace_back(localization); }

void MyLocalizationManagerBase::Unregister(MyLocalization* localization) {
    // Removes the first match only. erase() invalidates the iterator, so the loop has to end
    // there.
    for (auto it = _localizations.begin(); it != _localizations.end(); ++it) {
        if (it->Get() == localization) {
            _localizations.erase(it);
            return;
        }
    }
}

void MyLocalizationManagerBase::Refresh() {
    // Runs backwards so that an erase shifts only entries already visited: of 3 entries, erasing
    // index 1 moves the old index 2, which is done. An empty list does not enter the loop.
    for (std::size_t i = _localizations.size(); i-- > 0;) {
        MyLocalization* c = _localizations[i].Get();
        if (c == nullptr || c->GetGameObject()->IsPendingDestroy()) {
            _localizations.erase(_localizations.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Inactive components stay registered and are passed over; a MyLocalizationText catches up
        // when it is enabled.
        if (c->GetGameObject()->ActiveInHierarchy()) c->Localize();
    }
}

std::string MyLocalizationManagerBase::LocalizeKeys(const std::string& input, const std::string& prefixLoc) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t end = input.find(' ', start);
        if (end == std::string::npos) {
            pieces.push_back(input.substr(start));
            break;
        }
        pieces.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    std::string result;
    for (std::string piece : pieces) {
        // An empty prefix would be found at 0 in every piece and turn every word into a key, so it
        // counts as no match.
        std::size_t p = prefixLoc.empty() ? std::string::npos : piece.find(prefixLoc);
        if (p != std::string::npos) {
            // After the erase, p is where the key starts. "[loc]GOLD," becomes "GOLD," with p 0;
            // the comma is cut off and the key is "GOLD". With 11 characters before the prefix and
            // a closing color tag then at 15, the key is the 4 characters between.
            piece.erase(p, prefixLoc.size());
            std::string key;
            std::size_t q = piece.find("</color>");
            if (q != std::string::npos && q > 0 && q >= p) {
                key = piece.substr(p, q - p);
            } else if (!piece.empty() && (piece.back() == ',' || piece.back() == '.') && piece.size() > p) {
                key = piece.substr(p, piece.size() - p - 1);
            } else {
                key = piece.substr(std::min(p, piece.size()));
            }
            if (!key.empty()) MyContentText::ReplaceAll(piece, key, LoadKey(key));
        }
        result += piece;
        // The space follows the last piece too, so "a b" comes back as "a b ".
        result += ' ';
    }
    return result;
}

#include "content/MyLocalizationManager.h"
template MyLocalizationManager* MyLocalizationManagerBase::_FindOrCreate<MyLocalizationManager>(
    platform::Handle<MyLocalizationManager>&, const char*);
