// Gives the plain text label of its object the font, size and colour of a
// text style, when it first starts and whenever its style is written.
// Template field: "style" (the style number).
#pragma once

#include "content/MyTextStyleManager.h"
#include "platform/Text.h"

class MyTextStyle : public platform::Component {
    QM_COMPONENT(MyTextStyle)

public:
    MyTextStyle() = default;

    MyTextStyleManager::EStyle Style() const { return _style; }
    void SetStyle(MyTextStyleManager::EStyle style) {
        _style = style;
        Refresh();
    }
    void Refresh();

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    MyTextStyle(const MyTextStyle& other) = default;
    void Start() override { Refresh(); }

private:
    MyTextStyleManager::EStyle _style = MyTextStyleManager::EStyle::UNDEFINED;
    platform::Handle<platform::Text> _text;
};
