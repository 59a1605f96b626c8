/*
 * Switches each listed object on or off by comparing its paired language with the current one, on
 * enabling and whenever Localize() is called. Two parallel lists, read from the template, carry
 * the pairs by index.
 */
#include "content/MyLocalizationGameObject.h"

#include "platform/Log.h"
#include "platform/Template.h"

void MyLocalizationGameObject::Localize() {
    const MyLocalizationManagerBase::ELanguage current = MyLocalizationManagerBase::Instance()->Language();
    // The lists may differ in length; entries without a partner are ignored and their objects left
    // as they are.
    const std::size_t n = std::min(_languages.size(), _gameObjects.size());
    for (std::size_t i = 0; i < n; ++i) {
        platform::GameObject* go = _gameObjects[i].Get();
        if (go == nullptr) continue;
        go->SetActive(_languages[i] == current);
    }
}

void MyLocalizationGameObject::OnEnable() { Localize(); }

void MyLocalizationGameObject::Start() { MyLocalizationManagerBase::Instance()->Register(this); }

void MyLocalizationGameObject::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    if (f.contains("languages") && f.at("languages").is_array()) {
        _languages.clear();
        for (const auto& v : f.at("languages")) {
            std::optional<MyLocalizationManagerBase::ELanguage> lang;
            if (v.is_number_integer() && (MyLocalizationManagerBase::IsDefined(v.get<int>()) || v.get<int>() == -1))
                lang = static_cast<MyLocalizationManagerBase::ELanguage>(v.get<int>());
            else if (v.is_string())
                lang = MyLocalizationManagerBase::LanguageFromName(v.get<std::string>());
            if (!lang) {
                platform::Log::Error("[MyLocalizationGameObject] Deserialize(): " + v.dump() +
                                     " is not a language; the entry matches nothing.");
                // An unreadable entry still takes up its place, since dropping it would pair all
                // later languages with the wrong objects.
                lang = MyLocalizationManagerBase::ELanguage::None;
            }
            _languages.push_back(*lang);
        }
    }
    if (f.contains("gameObjects") && f.at("gameObjects").is_array()) {
        const auto& refs = f.at("gameObjects");
        // Sized in full first, so that no handle moves after Ref has been given a reference to it.
        _gameObjects.assign(refs.size(), {});
        for (std::size_t i = 0; i < refs.size(); ++i) ctx.Ref(refs[i], _gameObjects[i]);
    }
}

// The copied handles still name the original's objects until they are remapped to the clone's.
void MyLocalizationGameObject::OnCloned(platform::CloneMap& map) {
    for (auto& h : _gameObjects) map.Remap(h);
}
