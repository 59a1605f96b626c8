/*
 * Keeps a list of options with one chosen index, shows the choice in a caption, and opens a
 * temporary list to pick from. A click creates a blocker over the root canvas, then a copy of the
 * template with one row per option, which is laid out and moved to where it fits. A row's click
 * sets the value and closes the list; a click on the blocker only closes it. The handles to list
 * and blocker are the open state, and closing empties them before the objects are destroyed.
 */
#include "platform/Dropdown.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/ScrollRect.h"
#include "platform/Template.h"
#include "platform/Text.h"

namespace platform {

// The open list, the blocker and the value-changed listeners are not copied, so a clone starts
// closed and without listeners. The three references still name the original's objects until
// OnCloned remaps them.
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
    // The caption may change although the value does not: with no options and value 0 it is empty,
    // and adding "Low" and "High" makes it show "Low". No event runs.
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case is handled apart because
    // clamp needs an upper bound not below the lower one.
    int clamped = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
    if (clamped == value_) return;
    value_ = clamped;
    // Value and caption are up to date before the event runs, so listeners see the new state.
    RefreshShownValue();
    if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
    // An index without an option, as after a switch to a shorter list, gives no option: the
    // caption text is emptied and the image switched off.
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
// Searches depth first, starting with the object itself, and returns the first match or nullptr.
GameObject* FindNamed(GameObject* go, const std::string& name) {
    if (go->Name() == name) return go;
    for (Transform* t : go->GetTransform()->Children())
        if (GameObject* f = FindNamed(t->GetGameObject(), name)) return f;
    return nullptr;
}

// Lowest and highest world y of a rectangle.
struct Span {
    float bottom = 0, top = 0;
};
Span WorldSpan(const RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // Takes all four corners, so the span also holds for a turned or flipped rectangle.
    return {std::min({c[0].y, c[1].y, c[2].y, c[3].y}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
}

// Moves a rectangle up by a world distance.
void MoveUp(RectTransform* rt, float world) {
    // The anchored position is in the parent's units: 100 world units under a parent scaled by 2
    // are a move of 50. A scale of zero or less leaves the rectangle where it is.
    const float scale = rt->Parent() ? rt->Parent()->LossyScale().y : 1.0f;
    if (scale <= 0.0f) return;
    Vector2 p = rt->AnchoredPosition();
    rt->SetAnchoredPosition({p.x, p.y + world / scale});
}

int SortingOrderUnder(const GameObject* go) {
    const Canvas* canvas = go->GetComponentInParent<Canvas>(true);
    return canvas ? canvas->EffectiveSortingOrder() : 0;
}

// Draws the object above its canvas's others: a nested canvas with its own sorting order.
void SortAbove(GameObject* go, int order) {
    Canvas* canvas = go->GetComponent<Canvas>();
    if (!canvas) canvas = go->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
}
}  // namespace

GameObject* Dropdown::CreateDropdownList(GameObject* templateObject) {
    // Two above the dropdown's own canvas, while the blocker takes one above: at order 5 the
    // blocker gets 6 and the list 7. The list must stay the higher, or the blocker would take its
    // clicks.
    const int order = SortingOrderUnder(GetGameObject()) + 2;
    GameObject* list = Instantiate(templateObject, GetTransform());
    list->SetName("Dropdown List");
    SortAbove(list, order);
    GameObject* item = FindNamed(list, "Item");
    if (item) {
        Transform* parent = item->GetTransform()->Parent();
        std::vector<GameObject*> rows;
        for (std::size_t i = 0; i < options_.size(); ++i) {
            // The first option uses the item itself and the others are copies of it. By then the
            // item is already filled in for row 0, so name, text and check mark must be set on
            // each copy.
            GameObject* copy = i == 0 ? item : Instantiate(item, parent);
            rows.push_back(copy);
            copy->SetName("Item " + std::to_string(i) + ": " + options_[i].text);
            copy->SetActive(true);
            if (Text* t = copy->GetComponentInChildren<Text>(true)) t->SetText(options_[i].text);
            if (GameObject* mark = FindNamed(copy, "Item Checkmark")) mark->SetActive(static_cast<int>(i) == value_);
            Button* b = copy->GetComponent<Button>();
            if (!b) b = copy->AddComponent<Button>();
            // The listener holds a handle, not a bare pointer, and checks it when clicked, since
            // the dropdown may be gone by then.
            Handle<Dropdown> self(this);
            int index = static_cast<int>(i);
            b->OnClick().AddListener([self, index] {
                if (Dropdown* d = self.Get()) {
                    d->SetValue(index);
                    d->Hide();
                }
            });
        }
        // Without options the sample row would otherwise stay visible.
        if (options_.empty()) item->SetActive(false);
        LayOutRows(list, item, rows);
    }
    list->SetActive(true);
    // Comes last because laying out the rows can change the list's height.
    KeepOnScreen(list);
    return list;
}

void Dropdown::LayOutRows(GameObject* list, GameObject* item, const std::vector<GameObject*>& rows) {
    RectTransform* itemRect = GetRectTransform(item);
    Transform* parent = item->GetTransform()->Parent();
    RectTransform* content = parent ? GetRectTransform(parent->GetGameObject()) : nullptr;
    RectTransform* listRect = GetRectTransform(list);
    if (!itemRect || !content || !listRect) return;
    // The template's item gives the row: its height, its width and its inset
    // from the content's top and centre.
    const Rect cell = itemRect->GetRect();
    const Rect area = content->GetRect();
    const Vector3 at = itemRect->LocalPosition();
    const float rowHeight = cell.height;
    if (rowHeight <= 0.0f) return;
    // With the content's top at 0, an item at y = -20 whose own top is 10 has its top edge at -10,
    // so the inset is 10. An item reaching above the content counts as 0.
    const float inset = std::max(0.0f, area.yMax() - (at.y + cell.yMax()));
    const float centre = at.x + cell.center().x - area.center().x;
    // The rows stretch with the content, so their width is stored as a difference: an item of 180
    // in a content of 200 gives -20.
    const float widthDelta = cell.width - area.width;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        RectTransform* rt = GetRectTransform(rows[row]);
        if (!rt) continue;
        rt->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rt->SetPivot({0.5f, 1.0f});
        rt->SetSizeDelta({widthDelta, rowHeight});
        // Anchor and pivot are at the top, so y is the row's upper edge: with inset 5 and height
        // 30, row 2 lies at -5 - 60 = -65.
        rt->SetAnchoredPosition({centre, -inset - rowHeight * static_cast<float>(row)});
    }
    // The inset is repeated at the bottom: four rows of 30 with inset 5 make 130.
    const float total = rowHeight * static_cast<float>(rows.size()) + 2.0f * inset;

    ScrollRect* scroll = list->GetComponentInChildren<ScrollRect>(true);
    if (scroll && scroll->content.Get() == content) {
        RectTransform* view = scroll->viewport.Get() ? scroll->viewport.Get() : GetRectTransform(scroll->GetGameObject());
        // Read before anything is resized, since the view may change along with the list.
        const float viewHeight = view ? view->GetRect().height : area.height;
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, total);
        if (total < viewHeight)  // fewer rows than room: the list shrinks to them
            listRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                                listRect->GetRect().height - (viewHeight - total));
        // Zero when all rows fit, which skips the scrolling and the division by zero. Ten rows of
        // 30 with inset 5 make 310; in a view of 130 the range is 180.
        const float range = total - std::min(viewHeight, total);
        if (range > 0.0f) {
            // Puts the chosen row near the top, as far as the range allows: with rows of 30 and
            // range 180, value 4 gives 120 and position 1 - 120 / 180 = 0.33, while value 8 gives
            // 240, held at 180, and position 0.
            const float fromTop = std::min(range, rowHeight * static_cast<float>(std::max(0, value_)));
            scroll->SetVerticalNormalizedPosition(1.0f - fromTop / range);
        }
    } else if (content == listRect) {
        listRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, total);
    }
}

void Dropdown::KeepOnScreen(GameObject* list) {
    RectTransform* listRect = GetRectTransform(list);
    RectTransform* own = GetRectTransform(GetGameObject());
    const Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    RectTransform* screen = canvas ? GetRectTransform(canvas->RootCanvas()->GetGameObject()) : nullptr;
    if (!listRect || !own || !screen) return;
    const Span bounds = WorldSpan(screen);
    const Span field = WorldSpan(own);
    Span shown = WorldSpan(listRect);
    // A list that already fits vertically stays where the template puts it.
    if (shown.bottom >= bounds.bottom && shown.top <= bounds.top) return;
    const bool below = shown.top <= field.bottom + 0.5f * (field.top - field.bottom);
    // The distance the template leaves between list and field, kept on whichever side is used. An
    // overlap counts as no gap.
    const float gap = std::max(0.0f, below ? field.bottom - shown.top : shown.bottom - field.top);
    const float roomBelow = field.bottom - gap - bounds.bottom;
    const float roomAbove = bounds.top - (field.top + gap);
    const float height = shown.top - shown.bottom;
    // Below when it fits there, else above when it fits there, else on the roomier side, shortened.
    const bool goBelow = height <= roomBelow || (height > roomAbove && roomBelow >= roomAbove);
    // For a screen from 0 to 600, a field from 100 to 140 and a list from -105 to 95, the gap is
    // 5, with 95 free below and 455 above. The height of 200 fits only above, so the list moves up
    // by 145 + 105 = 250.
    const float room = goBelow ? roomBelow : roomAbove;
    if (height > room && room > 0.0f) {
        listRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, listRect->GetRect().height * room / height);
        // Resizing moves the edges according to the pivot, so they are measured again before the
        // move.
        shown = WorldSpan(listRect);
    }
    MoveUp(listRect, goBelow ? (field.bottom - gap) - shown.top : (field.top + gap) - shown.bottom);
}

GameObject* Dropdown::CreateBlocker() {
    const Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    // Without a canvas there is no blocker, but Show still opens the list.
    if (!canvas) return nullptr;
    Canvas* root = canvas->RootCanvas();
    GameObject* blocker = GameObject::Create<RectTransform>("Blocker", root->GetTransform());
    blocker->SetLayer(GetGameObject()->Layer());
    RectTransform* rt = GetRectTransform(blocker);
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
    SortAbove(blocker, SortingOrderUnder(GetGameObject()) + 1);
    Image* image = blocker->AddComponent<Image>();
    // Fully transparent: the image is there to take the clicks, not to be seen.
    image->SetColor(Color{0.0f, 0.0f, 0.0f, 0.0f});
    Button* button = blocker->AddComponent<Button>();
    button->transition = Selectable::Transition::None;
    Handle<Dropdown> self(this);
    button->OnClick().AddListener([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    return blocker;
}

void Dropdown::DestroyDropdownList(GameObject* list) {
    if (!list) return;
    // Switched off first, so the list is out of use whenever Destroy takes effect.
    list->SetActive(false);
    Destroy(list);
}

void Dropdown::Show() {
    // Opening twice would lose the handles to the first list and blocker.
    if (IsExpanded() || !IsActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* tmpl = templateRect.Get();
    if (!tmpl) {
        Log::Error("[Dropdown] Show(): the dropdown " + Name() + " has no list template.");
        return;
    }
    blocker_ = CreateBlocker();
    list_ = CreateDropdownList(tmpl->GetGameObject());
}

void Dropdown::Hide() {
    GameObject* list = list_.Get();
    GameObject* blocker = blocker_.Get();
    // Both handles are emptied before the objects are touched, so a Hide() called again during the
    // teardown finds nothing to do. On a closed dropdown nothing happens.
    list_.Reset();
    blocker_.Reset();
    if (blocker) {
        blocker->SetActive(false);
        Destroy(blocker);
    }
    if (list) DestroyDropdownList(list);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The blocker hangs under the root canvas, not under the dropdown, so it would stay and cover
    // the screen if it were not removed here.
    Hide();
}

// Points the copied references at the clone's own template and captions where those were cloned
// along with it.
void Dropdown::OnCloned(CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(templateRect);
    map.Remap(captionText);
    map.Remap(captionImage);
}

void Dropdown::Deserialize(const nlohmann::json& f, TemplateContext& ctx) {
    Selectable::Deserialize(f, ctx);
    // The base class has read its fields by now; data that is not an object leaves the dropdown's
    // own fields unchanged.
    if (!f.is_object()) return;
    ctx.Ref(f, "template", templateRect);
    ctx.Ref(f, "captionText", captionText);
    ctx.Ref(f, "captionImage", captionImage);
    if (f.contains("options") && f["options"].is_array())
        for (const auto& o : f["options"])
            if (o.is_string()) options_.push_back({o.get<std::string>(), nullptr});
    // A negative value becomes 0; without the field the present value stays.
    value_ = std::max(0, json::Field(f, "value", value_));
}

}  // namespace platform
