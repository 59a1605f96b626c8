// A dropdown: a list of options, the chosen value shown in a caption, and a
// list opened from a template. Opening and closing go through two virtual
// steps (CreateDropdownList, DestroyDropdownList) that a subclass can replace
// or extend. The value-changed event runs only when the value changes.
//
// The template is an inactive object holding, somewhere below it, an object
// named "Item" (a button, with a Text on it or below it): the open list is a
// copy of the template placed under the dropdown, with one copy of the item
// per option, one option per row from the top of the item's parent (the
// list's content). When a scroll rectangle of the list holds that content,
// the content grows to the rows and the list scrolls to the chosen row; a
// list taller than its rows shrinks to them. An "Item Checkmark" object of an
// item shows only on the chosen row.
//
// The open list draws over everything else of its root canvas (a nested
// canvas sorting above it) and opens upwards when there is no room below;
// under it a transparent blocker covers the screen, so that a tap beside
// the list closes it and reaches nothing else.
#pragma once

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/GraphicTexture.h"

namespace platform {

class Text;
class Image;

class Dropdown : public Selectable, public IPointerClickHandler {
    QM_COMPONENT(Dropdown)

public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    Dropdown() = default;
    ~Dropdown() override;

    Handle<RectTransform> templateRect;
    Handle<Text> captionText;
    Handle<Image> captionImage;

    const std::vector<OptionData>& Options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int Value() const { return value_; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    UIEvent<int>& OnValueChanged() { return onValueChanged_; }

    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The open list and its blocker (nullptr while closed).
    GameObject* List() const { return list_.Get(); }
    GameObject* Blocker() const { return blocker_.Get(); }
    void Show();
    void Hide();

    void OnPointerClick(PointerEventData& e) override;
    void Deserialize(const nlohmann::json& fields, TemplateContext& ctx) override;
    void OnCloned(CloneMap& map) override;

protected:
    Dropdown(const Dropdown& o);
    // Makes the open list from the template and returns its root object.
    virtual GameObject* CreateDropdownList(GameObject* templateObject);
    // Destroys the open list.
    virtual void DestroyDropdownList(GameObject* list);
    void OnDisable() override;

private:
    void Set(int v, bool notify);
    void LayOutRows(GameObject* list, GameObject* item, const std::vector<GameObject*>& rows);
    void KeepOnScreen(GameObject* list);
    GameObject* CreateBlocker();
    std::vector<OptionData> options_;
    int value_ = 0;
    Handle<GameObject> list_;
    Handle<GameObject> blocker_;
    UIEvent<int> onValueChanged_;
};

}  // namespace platform
