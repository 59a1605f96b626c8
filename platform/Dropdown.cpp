#include "platform/Dropdown.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Template.h"
#include "platform/Text.h"

namespace platform {

Dropdown::Dropdown(const Dropdown& o)
    : Selectable(o), templateRect(o.templateRect), captionText(o.captionText), captionImage(o.captionImage),
      options_(o.options_), value_(o.value_) {}

Dropdown::~Dropdown() = default;

void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options_.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
    int clamped = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
    if (clamped == value_) return;
    value_ = clamped;
    RefreshShownValue();
    if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
    const OptionData* o = value_ >= 0 && value_ < static_cast<int>(options_.size()) ? &options_[static_cast<std::size_t>(value_)] : nullptr;
    if (Text* t = captionText.Get()) t->SetText(o ? o->text : "");
    if (Image* i = captionImage.Get()) {
        i->SetSprite(o ? o->image : nullptr);
        i->SetEnabled(o && o->image);
    }
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

namespace {
GameObject* FindNamed(GameObject* go, const std::string& name) {
    if (go->Name() == name) return go;
    for (Transform* t : go->GetTransform()->Children())
        if (GameObject* f = FindNamed(t->GetGameObject(), name)) return f;
    return nullptr;
}
}  // namespace

GameObject* Dropdown::CreateDropdownList(GameObject* templateObject) {
    GameObject* list = Instantiate(templateObject, GetTransform());
    list->SetName("Dropdown List");
    GameObject* item = FindNamed(list, "Item");
    if (item) {
        Transform* parent = item->GetTransform()->Parent();
        for (std::size_t i = 0; i < options_.size(); ++i) {
            GameObject* copy = i == 0 ? item : Instantiate(item, parent);
            copy->SetName("Item " + std::to_string(i) + ": " + options_[i].text);
            copy->SetActive(true);
            if (Text* t = copy->GetComponentInChildren<Text>(true)) t->SetText(options_[i].text);
            Button* b = copy->GetComponent<Button>();
            if (!b) b = copy->AddComponent<Button>();
            Handle<Dropdown> self(this);
            int index = static_cast<int>(i);
            b->OnClick().AddListener([self, index] {
                if (Dropdown* d = self.Get()) {
                    d->SetValue(index);
                    d->Hide();
                }
            });
        }
        if (options_.empty()) item->SetActive(false);
    }
    list->SetActive(true);
    return list;
}

void Dropdown::DestroyDropdownList(GameObject* list) {
    if (list) Destroy(list);
}

void Dropdown::Show() {
    if (IsExpanded() || !IsActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* tmpl = templateRect.Get();
    if (!tmpl) {
        Log::Error("[Dropdown] Show(): the dropdown " + Name() + " has no list template.");
        return;
    }
    list_ = CreateDropdownList(tmpl->GetGameObject());
}

void Dropdown::Hide() {
    GameObject* list = list_.Get();
    list_.Reset();
    if (list) DestroyDropdownList(list);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnCloned(CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(templateRect);
    map.Remap(captionText);
    map.Remap(captionImage);
}

void Dropdown::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    Selectable::Deserialize(f, ctx);
    if (!f.is_object()) return;
    ctx.Ref(f, "template", templateRect);
    ctx.Ref(f, "captionText", captionText);
    ctx.Ref(f, "captionImage", captionImage);
    if (f.contains("options") && f["options"].is_array())
        for (const auto& o : f["options"])
            if (o.is_string()) options_.push_back({o.get<std::string>(), nullptr});
    value_ = std::max(0, json::Field(f, "value", value_));
}

}  // namespace platform
