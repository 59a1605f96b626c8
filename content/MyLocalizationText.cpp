/*
 * Looks up a key's text, puts a prefix and suffix round it, applies a letter case and writes the
 * result to a label. OnEnable() finds the label before it localizes, and Start() adds the
 * component to the manager's list, from where Refresh() calls Localize() again. _isHasFix is
 * derived from _prefix and _suffix, so code that changes either has to recompute it.
 */
#include "content/MyLocalizationText.h"

#include "content/MyContentText.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Template.h"

// Unlike SetKey() and SetFormat(), this localizes again at once.
void MyLocalizationText::SetPrefix(const std::string& value) {
    _prefix = value;
    _isHasFix = !_prefix.empty() || !_suffix.empty();
    Localize();
}

void MyLocalizationText::SetSuffix(const std::string& value) {
    _suffix = value;
    _isHasFix = !_prefix.empty() || !_suffix.empty();
    Localize();
}

void MyLocalizationText::Initialize() {
    if (!_text.Get()) {
        // The plain label (a rich-text label is a label too, so it is told apart).
        for (platform::Text* t : GetGameObject()->GetComponents<platform::Text>()) {
            if (dynamic_cast<platform::RichText*>(t) == nullptr) {
                _text = t;
                break;
            }
        }
        if (!_text.Get()) _textRich = GetGameObject()->GetComponent<platform::RichText>();
    }
    _isHasFix = !_prefix.empty() || !_suffix.empty();
}

void MyLocalizationText::Localize() {
    // Without a key the label keeps the text it already has.
    if (_key.empty()) return;
    std::string t = MyLocalizationManagerBase::Instance()->LoadKey(_key);
    // The fixes join before the case format, so it covers them too: prefix "x" and text "PLAY"
    // under Capitalization give "Xplay".
    if (_isHasFix) t = _prefix + t + _suffix;
    switch (_format) {
        case EFormat::Uppercase: t = MyContentText::ToUpper(t); break;
        case EFormat::Lowercase: t = MyContentText::ToLower(t); break;
        case EFormat::Capitalization: {
            // Works on code points, or a first letter of several UTF-8 bytes would be cut apart.
            std::u32string u = MyContentText::ToUtf32(t);
            if (!u.empty()) {
                std::u32string rest = MyContentText::ToLower(std::u32string_view(u).substr(1));
                u = std::u32string(1, MyContentText::ToUpper(u[0])) + rest;
            }
            t = MyContentText::ToUtf8(u);
            break;
        }
        default: break;
    }
    if (auto* label = _text.Get())
        label->SetText(t);
    else if (auto* rich = _textRich.Get())
        rich->SetText(t);
}

void MyLocalizationText::OnEnable() {
    Initialize();
    Localize();
}

void MyLocalizationText::Start() { MyLocalizationManagerBase::Instance()->Register(this); }

void MyLocalizationText::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    auto text = [&](const char* key, std::string& out) {
        if (!f.contains(key)) return;
        if (f.at(key).is_string())
            out = f.at(key).get<std::string>();
        else
            platform::Log::Error(std::string("[MyLocalizationText] Deserialize(): Field \"") + key + "\" is not a text.");
    };
    text("key", _key);
    text("prefix", _prefix);
    text("suffix", _suffix);
    if (f.contains("format")) {
        const auto& v = f.at("format");
        // A number outside 0 to 3 matches none of the names below either, so it is logged and
        // _format stays.
        if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 3)
            _format = static_cast<EFormat>(v.get<int>());
        else if (v == "None")
            _format = EFormat::None;
        else if (v == "Capitalization")
            _format = EFormat::Capitalization;
        else if (v == "Lowercase")
            _format = EFormat::Lowercase;
        else if (v == "Uppercase")
            _format = EFormat::Uppercase;
        else
            platform::Log::Error("[MyLocalizationText] Deserialize(): Field \"format\" is not valid.");
    }
    ctx.Ref(f, "text", _text);
    ctx.Ref(f, "textRich", _textRich);
    _isHasFix = !_prefix.empty() || !_suffix.empty();
}

void MyLocalizationText::OnCloned(platform::CloneMap& map) {
    // The copied handles still refer to the source object's labels; without the remap a clone
    // would write on those.
    map.Remap(_text);
    map.Remap(_textRich);
}
