// Shows, among several objects, the ones made for the current language and
// hides the others (a picture with text drawn in it, for example). Entry i
// of the language list belongs to object i; an object is shown when its
// entry equals the current language.
//
// Template fields: "languages" (numbers or ELanguage names), "gameObjects" (refs).
#pragma once

#include <vector>

#include "content/MyLocalizationManagerBase.h"
#include "platform/GameObject.h"

class MyLocalizationGameObject : public MyLocalizationManagerBase::MyLocalization {
    QM_COMPONENT(MyLocalizationGameObject)

public:
    MyLocalizationGameObject() = default;

    std::vector<MyLocalizationManagerBase::ELanguage> _languages;
    std::vector<platform::Handle<platform::GameObject>> _gameObjects;

    void Localize() override;

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    MyLocalizationGameObject(const MyLocalizationGameObject& other) = default;
    void OnEnable() override;
    void Start() override;
};
