#include "content/MyForbbidenTextManager.h"

#include <mutex>

#include "content/MyContentSource.h"
#include "content/MyContentText.h"
#include "foundation/MyCSV.h"
#include "foundation/MyUtilitiesText.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {

const std::string kClass = "MyForbbidenTextManager";

std::mutex& SingletonLock() {
    static std::mutex lock;
    return lock;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x00A0 ||
           c == 0x0085 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u32string Trim(const std::u32string& t) {
    std::size_t b = 0, e = t.size();
    while (b < e && IsSpace(t[b])) ++b;
    while (e > b && IsSpace(t[e - 1])) --e;
    return t.substr(b, e - b);
}

// Masking works on code points so that the positions found in the
// lower-cased search text are the positions of the original text.
std::u32string ReplaceWords(const std::u32string& text, const std::u32string& charReplace, bool isIgnoreCase,
                            const std::vector<std::u32string>& words) {
    const std::u32string search = isIgnoreCase ? MyContentText::ToLower(text) : text;
    for (const std::u32string& word : words) {
        if (word.empty()) continue;
        std::size_t p = search.find(word);
        if (p == std::u32string::npos) continue;
        std::u32string mask;
        for (char32_t c : word) {
            if (c == U' ')
                mask.push_back(U' ');
            else
                mask += charReplace;
        }
        std::u32string prefix = text.substr(0, p);
        std::u32string suffix = text.substr(p + word.size());
        if (!prefix.empty()) prefix = ReplaceWords(prefix, charReplace, isIgnoreCase, words);
        if (!suffix.empty()) suffix = ReplaceWords(suffix, charReplace, isIgnoreCase, words);
        return prefix + mask + suffix;
    }
    return text;
}

std::vector<std::u32string> Words(bool isIgnoreCase) {
    std::vector<std::u32string> words;
    const auto& list = MyForbbidenTextManager::ForbiddenTexts();
    if (!list) return words;
    for (const std::string& w : *list) {
        std::u32string u = MyContentText::ToUtf32(w);
        words.push_back(isIgnoreCase ? MyContentText::ToLower(u) : u);
    }
    return words;
}

}  // namespace

MyForbbidenTextManager::MyFobbidenTextConfig MyForbbidenTextManager::MyFobbidenTextConfig::FromConfig(
    const platform::ConfigAsset& asset) {
    MyFobbidenTextConfig c;
    const auto& d = asset.data;
    auto bad = [](const char* key) {
        platform::Log::Error("[" + kClass + "] LoadConfig(): Field \"" + key + "\" is not valid; the default stays.");
    };
    if (d.contains("Location")) {
        const auto& v = d.at("Location");
        if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 2)
            c.Location = static_cast<ELocation>(v.get<int>());
        else if (v == "Resources")
            c.Location = ELocation::Resources;
        else if (v == "Persistent")
            c.Location = ELocation::Persistent;
        else if (v == "TextAsset")
            c.Location = ELocation::TextAsset;
        else
            bad("Location");
    }
    for (auto [key, field] : {std::pair<const char*, std::string*>{"PersistentPath", &c.PersistentPath},
                              std::pair<const char*, std::string*>{"ResourcesPath", &c.ResourcesPath}}) {
        if (!d.contains(key)) continue;
        if (d.at(key).is_string())
            *field = d.at(key).get<std::string>();
        else
            bad(key);
    }
    if (d.contains("TextAsset")) {
        if (d.at("TextAsset").is_string()) {
            std::string path = d.at("TextAsset").get<std::string>();
            if (!path.empty()) c.TextAsset = platform::Resources::Load<platform::TextAsset>(path);
        } else {
            bad("TextAsset");
        }
    }
    return c;
}

MyForbbidenTextManager* MyForbbidenTextManager::Instance() {
    MyForbbidenTextManager* live = _instance.Get();
    if (live != nullptr && !live->GetGameObject()->IsPendingDestroy()) return live;
    {
        std::lock_guard<std::mutex> lock(SingletonLock());
        auto& engine = platform::Engine::Current();
        MyForbbidenTextManager* found = engine.FindFirst<MyForbbidenTextManager>();
        if (found == nullptr) {
            platform::GameObject* go = platform::GameObject::Create("MyForbbidenTextManager");
            found = go->AddComponent<MyForbbidenTextManager>();
        }
        platform::DontDestroyOnLoad(found->GetGameObject());
        _instance = found;
    }
    _instance->LoadConfig();
    return _instance.Get();
}

void MyForbbidenTextManager::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void MyForbbidenTextManager::LoadConfig() {
    if (!_config) {
        auto asset = platform::Resources::Load<platform::ConfigAsset>(CONFIG_DIRECTORY + "MyFobbidenTextConfig" + ".asset");
        if (asset) _config = std::make_shared<MyFobbidenTextConfig>(MyFobbidenTextConfig::FromConfig(*asset));
    }
    static const MyFobbidenTextConfig defaults;
    const MyFobbidenTextConfig& cfg = _config ? *_config : defaults;
    std::optional<std::string> text = MyContentSource::ReadTableText(
        kClass, "LoadConfig", static_cast<int>(cfg.Location), cfg.PersistentPath, cfg.ResourcesPath, cfg.TextAsset);
    if (!text) return;
    std::vector<std::string> words;
    for (std::string& cell : MyCSV::DeserializeByCell(*text, false, ',', '"', "\\n"))
        if (!cell.empty()) words.push_back(std::move(cell));
    _forbiddenTexts = std::move(words);
}

bool MyForbbidenTextManager::ExistForbiddenWord(const std::string& text, bool isNormalizeWhitespaces,
                                                bool isIgnoreCase) {
    if (!_forbiddenTexts) LoadConfig();
    std::u32string t = MyContentText::ToUtf32(text);
    // A blank name counts as forbidden; the empty text is blank too.
    if (t.empty()) return true;
    if (t.front() == U' ' && Trim(t).empty()) return true;
    if (isNormalizeWhitespaces) t = MyContentText::ToUtf32(MyUtilities::NormalizeWhitespaces(MyContentText::ToUtf8(t)));
    if (isIgnoreCase) t = MyContentText::ToLower(t);
    for (const std::u32string& word : Words(isIgnoreCase))
        if (!word.empty() && t.find(word) != std::u32string::npos) return true;
    return false;
}

std::string MyForbbidenTextManager::ReplaceForbiddenWords(const std::string& text, bool isTrim,
                                                          bool isNormalizeWhitespaces, bool isIgnoreCase,
                                                          const std::string& charReplace) {
    if (!_forbiddenTexts) LoadConfig();
    std::string t = text;
    if (isTrim) t = MyContentText::ToUtf8(Trim(MyContentText::ToUtf32(t)));
    if (isNormalizeWhitespaces) t = MyUtilities::NormalizeWhitespaces(t);
    return _ReplaceForbiddenWords(t, charReplace, isIgnoreCase);
}

std::string MyForbbidenTextManager::_ReplaceForbiddenWords(const std::string& text, const std::string& charReplace,
                                                           bool isIgnoreCase) {
    return MyContentText::ToUtf8(ReplaceWords(MyContentText::ToUtf32(text), MyContentText::ToUtf32(charReplace),
                                              isIgnoreCase, Words(isIgnoreCase)));
}
