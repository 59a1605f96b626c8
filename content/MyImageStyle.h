// Gives the image of its object the picture, material, colour, size and
// drawing mode of an image style, when it first starts and whenever its
// style is written. Template field: "style" (number).
#pragma once

#include "content/MyImageStyleManager.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"

class MyImageStyle : public platform::Component {
    QM_COMPONENT(MyImageStyle)

public:
    MyImageStyle() = default;

    MyImageStyleManager::EStyle Style() const { return _style; }
    void SetStyle(MyImageStyleManager::EStyle style) {
        _style = style;
        Refresh();
    }
    void Refresh();

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

protected:
    MyImageStyle(const MyImageStyle& other) = default;
    void Start() override { Refresh(); }

private:
    MyImageStyleManager::EStyle _style = MyImageStyleManager::EStyle::UNDEFINED;
    platform::Handle<platform::RectTransform> _rectTransform;
    platform::Handle<platform::Image> _image;
};
