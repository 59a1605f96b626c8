/*
 * Looks up a key's text, fills its numbered placeholders and writes the result to the label on the
 * same object. Every change of key or arguments, and each enabling, goes through Localize().
 * Registering in Start() lets the localization manager reach the component.
 */
#include "content/MyLocalizationFormatText.h"

#include "content/MyContentText.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

std::string MyLocalizationFormatText::Fill(const std::string& text, const std::vector<std::string>& arguments) {
    std::string out = text;
    // Only {0} to {9} are filled. They are replaced in turn, so an argument's own text can be
    // filled too: "{0}" with "{1}" and "x" ends as "x".
    for (std::size_t n = 0; n < arguments.size() && n < 10; ++n)
        MyContentText::ReplaceAll(out, "{" + std::to_string(n) + "}", arguments[n]);
    return out;
}

void MyLocalizationFormatText::SetKey(const std::string& key, std::vector<std::string> arguments) {
    _key = key;
    _arguments = std::move(arguments);
    Localize();
}

void MyLocalizationFormatText::SetArguments(std::vector<std::string> arguments) {
    _arguments = std::move(arguments);
    Localize();
}

void MyLocalizationFormatText::Localize() {
    // Without a key the label keeps the text it has.
    if (_key.empty() || !GetGameObject()) return;
    platform::Text* label = GetGameObject()->GetComponent<platform::Text>();
    if (label == nullptr) return;
    label->SetText(Fill(MyLocalizationManagerBase::Instance()->LoadKey(_key), _arguments));
}

void MyLocalizationFormatText::OnEnable() { Localize(); }

void MyLocalizationFormatText::Start() { MyLocalizationManagerBase::Instance()->Register(this); }

void MyLocalizationFormatText::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    if (!f.is_object()) return;
    if (f.contains("key")) {
        if (f.at("key").is_string())
            _key = f.at("key").get<std::string>();
        else
            platform::Log::Error("[MyLocalizationFormatText] Deserialize(): Field \"key\" is not a text.");
    }
    if (f.contains("arguments")) {
        const auto& a = f.at("arguments");
        bool ok = a.is_array();
        if (ok) {
            // A given list replaces the old one. Entries that are no texts are left out and later
            // ones move up: in ["a", 5, "b"], "b" fills {1}.
            _arguments.clear();
            for (const auto& v : a) {
                ok = ok && v.is_string();
                if (v.is_string()) _arguments.push_back(v.get<std::string>());
            }
        }
        if (!ok) platform::Log::Error("[MyLocalizationFormatText] Deserialize(): Field \"arguments\" is not a list of texts.");
    }
}
