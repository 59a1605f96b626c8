/*
 * Lays out equally sized items in a scroll rectangle by treating the pool of views as a ring.
 * Initialize fixes the number of slots, Reload sizes the content and either restarts at the first
 * item, keeps the place or goes to the end, and scroll events then move lines of views from one
 * end of the ring to the other. Two sets of numbers run side by side: slot numbers, which wrap
 * round the pool, and item indexes, which count models. Initialize has to come before Reload,
 * which returns at once while there is no content rectangle.
 */
#include "ui/widgets/MyUGUIReusableListView.h"

#include <algorithm>
#include <cmath>

#include "foundation/MyUtilitiesScreen.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <nlohmann/json.hpp>

using platform::RectTransform;
using platform::Vector2;
using platform::Vector3;

// ---------------------------------------------------------------- item view 2

platform::Vector2 MyUGUIReusableListItemView2::SizeDelta() const {
    // Being const, this looks the rectangle up without storing it; an object without one reads as
    // size zero.
    const RectTransform* rt = _rectTransform ? _rectTransform.Get() : platform::GetRectTransform(GetGameObject());
    return rt ? rt->SizeDelta() : Vector2{};
}

void MyUGUIReusableListItemView2::SetSizeDelta(Vector2 size) {
    // The rectangle is found on first use and kept, so a size can be set before SetData has run.
    if (!_rectTransform) _rectTransform = platform::GetRectTransform(GetGameObject());
    if (RectTransform* rt = _rectTransform.Get()) rt->SetSizeDelta(size);
}

void MyUGUIReusableListItemView2::SetData(int index, std::any model) {
    if (!_rectTransform) _rectTransform = platform::GetRectTransform(GetGameObject());
    _index = index;
    _model = std::move(model);
}

// ---------------------------------------------------------------- list

MyUGUIReusableListView::MyUGUIReusableListView(const MyUGUIReusableListView& other)
    : platform::Component(other),
      _itemPrefab(other._itemPrefab),
      _itemSize(other._itemSize),
      _itemSpacing(other._itemSpacing),
      _itemFixedLine(other._itemFixedLine) {}

void MyUGUIReusableListView::_Error(const std::string& text) const {
    // The prefix leaves its bracket open, so the text passed in has to begin with "]".
    platform::Log::Error("[MyUGUIReusableListView" + text);
}

void MyUGUIReusableListView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    using platform::json::Field;
    platform::Component::Deserialize(f, ctx);
    // The current value is handed over as the fallback, so a field that is left out keeps what the
    // component already had.
    _itemSize = Field<Vector2>(f, "itemSize", _itemSize);
    _itemSpacing = Field<Vector2>(f, "itemSpacing", _itemSpacing);
    // At least one item per line, because _Place divides by this number.
    _itemFixedLine = std::max(1, Field<int>(f, "itemFixedLine", _itemFixedLine));
    const std::string prefab = Field<std::string>(f, "itemPrefab", std::string());
    if (!prefab.empty()) _itemPrefab = platform::Resources::Load<platform::Template>(prefab);
}

// Stores the layout before building the pool. Once the list is initialized a further call still
// changes these values, but the number of slots stays as it was computed, so settle the layout
// first.
void MyUGUIReusableListView::Initialize(Vector2 itemSize, Vector2 itemSpacing, int itemFixedLine) {
    _itemSize = itemSize;
    _itemSpacing = itemSpacing;
    _itemFixedLine = std::max(1, itemFixedLine);
    Initialize();
}

// Finds the content, picks the scroll axis, works out the pool size and fills the pool with hidden
// views. Nothing is shown until Reload places the views. A failed attempt leaves _isInitialized
// false, so it can be repeated after the cause is removed.
void MyUGUIReusableListView::Initialize() {
    if (_isInitialized) return;
    if (!_itemPrefab) {
        _Error("] Initialize(): Please set the value for \"Item Prefab\".");
        return;
    }
    // The field is public and may have been set directly, past the other clamps.
    _itemFixedLine = std::max(1, _itemFixedLine);
    platform::ScrollRect* scroll = GetComponent<platform::ScrollRect>();
    if (scroll == nullptr || !scroll->content) {
        _Error("] Initialize(): Could not find the reference of the content.");
        return;
    }
    // _scrollRect outlives a failed attempt, so a second call does not add a second listener. The
    // listener holds a handle instead of a bare pointer and does nothing once the list is gone.
    if (!_scrollRect) {
        platform::Handle<MyUGUIReusableListView> self(this);
        scroll->OnValueChanged().AddListener([self](Vector2 p) {
            if (MyUGUIReusableListView* list = self.Get()) list->_OnScrollList(p);
        });
    }
    _scrollRect = scroll;
    if (scroll->horizontal && scroll->vertical) {
        _Error("] Initialize(): This version does not support twin scroll mode.");
        // With both axes enabled the list falls back to vertical scrolling and carries on.
        scroll->horizontal = false;
        _isHorizontalMode = false;
    } else {
        _isHorizontalMode = scroll->horizontal;
    }
    auto* canvas = GetGameObject()->GetComponentInParent<platform::Canvas>(true);
    _canvas = canvas ? canvas->GetTransform() : nullptr;
    _content = scroll->content.Get();
    RectTransform* content = _content.Get();
    // The content is anchored at its leading edge, left or top, which is the edge that
    // _SizeContent measures from.
    if (_isHorizontalMode)
        MyUtilities::Anchor(*content, MyUtilities::EAnchorPreset::VerticalStretchLeft,
                            MyUtilities::EAnchorPivot::MiddleLeft, Vector2{0, 0}, Vector2{0, 0});
    else
        MyUtilities::Anchor(*content, MyUtilities::EAnchorPreset::HorizontalStretchTop,
                            MyUtilities::EAnchorPivot::TopCenter, Vector2{0, 0}, Vector2{0, 0});
    _contentParent = content->Parent() ? platform::GetRectTransform(content->Parent()->GetGameObject()) : nullptr;
    _contentLastPosition = {content->Position().x, content->Position().y};
    _contentZone = {0, 0};

    RectTransform* own = platform::GetRectTransform(GetGameObject());
    const float ownLength = own ? (_isHorizontalMode ? own->GetRect().width : own->GetRect().height) : 0;
    const float step = _isHorizontalMode ? _itemSize.x + _itemSpacing.x : _itemSize.y + _itemSpacing.y;
    // Rounds to the nearest whole line: a length of 450 with a step of 100 gives 4.5 + 0.5, so 5
    // lines, and with one item per line a pool of 7. A step of zero or less gives no lines instead
    // of a division by zero, leaving a pool of two lines.
    const int lines = step > 0 ? static_cast<int>(ownLength / step + 0.5f) : 0;
    _contentRealDisplayItemQuantity = _itemFixedLine * lines;
    _contentRealItemQuantity = _itemFixedLine * (lines + 2);
    // Provisional values. No head item is set yet, so the first Reload goes through _MoveToStart,
    // which sets the window anew.
    _contentRealHeadIndex = 0;
    _contentRealTailIndex = _contentRealItemQuantity;
    _contentHeadIndex = 0;
    _contentTailIndex = _contentRealItemQuantity;
    if (_contentItemQuantity <= 0) _contentItemQuantity = _contentRealItemQuantity;

    _contentItemViews.clear();
    std::vector<platform::Transform*> children = content->Children();
    // Objects already under the content become the first views and are renamed and hidden; those
    // beyond the pool size are destroyed. A reused child needs the item view component just as the
    // template does.
    for (std::size_t i = 0; i < children.size(); ++i) {
        platform::GameObject* child = children[i]->GetGameObject();
        if (static_cast<int>(i) >= _contentRealItemQuantity) {
            platform::Destroy(child);
            continue;
        }
        child->SetActive(false);
        child->SetName(_itemPrefab->RootName() + " (" + std::to_string(i) + ")");
        _contentItemViews.push_back(child->GetComponent<MyUGUIReusableListItemView>());
    }
    for (int i = static_cast<int>(_contentItemViews.size()); i < _contentRealItemQuantity; ++i) {
        platform::GameObject* view = _itemPrefab->Instantiate(content);
        if (view == nullptr) {
            // An empty handle keeps the vector as long as the pool, so that slot numbers still
            // match positions in it.
            _contentItemViews.emplace_back();
            continue;
        }
        view->SetActive(false);
        view->SetName(_itemPrefab->RootName() + " (" + std::to_string(i) + ")");
        _contentItemViews.push_back(view->GetComponent<MyUGUIReusableListItemView>());
    }
    // The first slot stands for the whole pool here; later loops still test their views for null.
    if (_contentItemViews.empty() || !_contentItemViews[0]) {
        _Error("] Initialize(): Could not find component \"MyUGUIReusableListItemView\" in \"Item Prefab\".");
        return;
    }
    _contentNextHeadItem.Reset();
    _contentPrevTailItem.Reset();
    // These two slots are chosen once and serve _ScrollHorizontal. In a pool too small for them
    // they stay empty, and a horizontal scroll event then recycles at most one line.
    if (2 * _itemFixedLine + 1 < _contentRealItemQuantity) {
        _contentNextHeadItem = _Slot(_itemFixedLine);
        _contentPrevTailItem = _Slot(_contentRealItemQuantity - _itemFixedLine);
    }
    _isInitialized = true;
}

// Leaves the views untouched. A view receives its new model when it is recycled or when Reload
// goes to the start or the end.
void MyUGUIReusableListView::SetModels(std::vector<std::any> itemModels) { _contentModels = std::move(itemModels); }

// Gives the rectangle of a slot, or null for a slot out of range or without a view, which the
// callers use as "no item".
RectTransform* MyUGUIReusableListView::_Slot(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(_contentItemViews.size())) return nullptr;
    MyUGUIReusableListItemView* view = _contentItemViews[static_cast<std::size_t>(slot)].Get();
    return view ? platform::GetRectTransform(view->GetGameObject()) : nullptr;
}

float MyUGUIReusableListView::_AxisLength(const RectTransform* rt) const {
    if (rt == nullptr) return 0;
    return _isHorizontalMode ? rt->GetRect().width : rt->GetRect().height;
}

float MyUGUIReusableListView::_ItemLength() const { return _isHorizontalMode ? _itemSize.x : _itemSize.y; }

void MyUGUIReusableListView::_Place(RectTransform* view, int index) const {
    if (view == nullptr) return;
    const int line = index / _itemFixedLine;
    const int place = index % _itemFixedLine;
    const int row = _isHorizontalMode ? place : line;
    const int column = _isHorizontalMode ? line : place;
    MyUtilities::Anchor(*view, MyUtilities::EAnchorPreset::TopLeft, MyUtilities::EAnchorPivot::TopLeft);
    view->SetSizeDelta(_itemSize);
    view->SetAnchoredPosition({column * (_itemSize.x + _itemSpacing.x), -row * (_itemSize.y + _itemSpacing.y)});
}

// Scroll limits are compared in the canvas's own space, so scaling or moving the canvas does not
// shift them. Without a canvas the world position is used.
Vector3 MyUGUIReusableListView::_CanvasPosition(const RectTransform* view) const {
    if (view == nullptr) return {};
    platform::Transform* canvas = _canvas.Get();
    return canvas ? canvas->InverseTransformPoint(view->Position()) : view->Position();
}

// With a negative index the view is redrawn with the index and model it already holds.
void MyUGUIReusableListView::_ReloadItem(MyUGUIReusableListItemView* item, int realIndex) {
    if (item == nullptr) return;
    if (realIndex >= 0) {
        // Models the list was not given read as none.
        std::any model;
        if (realIndex < static_cast<int>(_contentModels.size())) model = _contentModels[static_cast<std::size_t>(realIndex)];
        item->SetData(realIndex, std::move(model));
    }
    item->OnReload();
}

void MyUGUIReusableListView::_SizeContent(float length) {
    if (RectTransform* content = _content.Get())
        content->SetInsetAndSizeFromParentEdge(
            _isHorizontalMode ? RectTransform::Edge::Left : RectTransform::Edge::Top, 0, length);
}

// Shows the given number of items; a negative number counts as zero. The place is kept only if
// asked for and if a head and a tail item exist from an earlier call, otherwise the list starts
// again at the first item.
void MyUGUIReusableListView::Reload(int itemQuantity, bool isTryToKeepItemsPosition) {
    if (!_content) return;
    itemQuantity = std::max(0, itemQuantity);
    bool mayKeep = false;
    if (_contentHeadItem && _contentTailItem && isTryToKeepItemsPosition) {
        // Same number of items: the active views redraw themselves from the model they hold, and
        // neither positions nor models are handed out again.
        if (itemQuantity == _contentItemQuantity) {
            for (auto& view : _contentItemViews)
                if (view && view->GetGameObject()->ActiveSelf()) view->OnReload();
            _contentItemQuantity = itemQuantity;
            return;
        }
        mayKeep = true;
    }
    // Rounds up to whole lines: 10 items at 3 per line make 4 lines, and with items of 100 and
    // spacing of 10 a length of 430, as the last line has no spacing after it. The content is not
    // made shorter than its parent, which also covers zero items.
    const int lines = (itemQuantity + _itemFixedLine - 1) / _itemFixedLine;
    const float spacing = _isHorizontalMode ? _itemSpacing.x : _itemSpacing.y;
    const float length = std::max(_AxisLength(_contentParent.Get()), lines * (_ItemLength() + spacing) - spacing);
    // Keeping the place makes sense only if both the old and the new quantity exceed what fits on
    // display. The tail index then decides: below the new quantity all pooled items still exist,
    // equal to it the tail item has just gone, and above it the list starts over.
    if (mayKeep && _contentRealDisplayItemQuantity < itemQuantity &&
        _contentRealDisplayItemQuantity < _contentItemQuantity) {
        if (_contentTailIndex < itemQuantity)
            _KeepPosition(itemQuantity, length);
        else if (_contentTailIndex == itemQuantity)
            _MoveToEnd(itemQuantity, length);
        else
            _MoveToStart(itemQuantity, length);
    } else {
        _MoveToStart(itemQuantity, length);
    }
    _contentItemQuantity = itemQuantity;
}

// Resets slots and indexes to zero, lays the views out from the first item and records the scroll
// limits used from then on.
void MyUGUIReusableListView::_MoveToStart(int quantity, float length) {
    // Movement left over from a fling would carry the content away from the start again.
    if (platform::ScrollRect* scroll = _scrollRect.Get()) scroll->StopMovement();
    _SizeContent(length);
    _contentRealHeadIndex = _contentHeadIndex = 0;
    // If the items do not fill the display, the window ends at the last item; otherwise it spans
    // the whole pool, even where that exceeds the quantity. Zero items give a tail index of -1 and
    // no tail item.
    const int n = _contentRealDisplayItemQuantity > quantity ? quantity : _contentRealItemQuantity;
    _contentRealTailIndex = _contentTailIndex = n - 1;
    // Hidden views get their index too, because _KeepPosition compares it with a later quantity:
    // with a pool of 7 and 6 items, the view of index 6 is hidden now and shown once there are 10.
    for (int i = 0; i < _contentRealItemQuantity; ++i) {
        MyUGUIReusableListItemView* view = _contentItemViews[static_cast<std::size_t>(i)].Get();
        if (view == nullptr) continue;
        _Place(_Slot(i), i);
        std::any model;
        if (i < static_cast<int>(_contentModels.size())) model = _contentModels[static_cast<std::size_t>(i)];
        view->SetData(i, std::move(model));
        if (i < quantity) {
            view->GetGameObject()->SetActive(true);
            view->OnReload();
        } else {
            view->GetGameObject()->SetActive(false);
        }
    }
    _contentHeadItem = _Slot(0);
    _contentTailItem = n > 0 ? _Slot(n - 1) : nullptr;
    if (RectTransform* content = _content.Get()) _contentLastPosition = {content->Position().x, content->Position().y};
    const Vector3 h = _CanvasPosition(_contentHeadItem.Get());
    const Vector3 t = _CanvasPosition(_contentTailItem.Get());
    // The zone holds the limit for the head in x and the limit for the tail in y. The head may
    // travel one and a half steps past its starting point before it is recycled: with a step of
    // 110 and a head at 300, the vertical limit is 465. The tail's limit is its starting point.
    if (_isHorizontalMode)
        _contentZone = {h.x - 1.5f * (_itemSize.x + _itemSpacing.x), t.x};
    else
        _contentZone = {h.y + 1.5f * (_itemSize.y + _itemSpacing.y), t.y};
}

// Changes the content length while the items on screen stay where they are, then shows the views
// whose index is below the new quantity. Window and slots stay unchanged.
void MyUGUIReusableListView::_KeepPosition(int quantity, float length) {
    RectTransform* content = _content.Get();
    std::vector<Vector3> positions;
    for (int i = 0; i < _contentRealItemQuantity; ++i) {
        RectTransform* view = _Slot(i);
        positions.push_back(view ? view->Position() : Vector3{});
    }
    // Resizing sets the content back to its leading edge and can shift its children, so content
    // and view positions are saved before and restored after.
    const Vector3 contentPosition = content->Position();
    _SizeContent(length);
    content->SetPosition(contentPosition);
    for (int i = 0; i < _contentRealItemQuantity; ++i) {
        RectTransform* rt = _Slot(i);
        if (rt) rt->SetPosition(positions[static_cast<std::size_t>(i)]);
        MyUGUIReusableListItemView* view = _contentItemViews[static_cast<std::size_t>(i)].Get();
        if (view == nullptr) continue;
        if (view->Index() < quantity) {
            view->GetGameObject()->SetActive(true);
            view->OnReload();
        } else {
            view->GetGameObject()->SetActive(false);
        }
    }
}

// Scrolls to the end of the shortened content and deals the items out again, backwards from the
// tail.
void MyUGUIReusableListView::_MoveToEnd(int quantity, float length) {
    RectTransform* content = _content.Get();
    _SizeContent(length);
    const float viewport = _AxisLength(_contentParent.Get());
    // The offset is the part of the content that does not fit: a length of 2000 in a viewport of
    // 500 gives 1500, negative when horizontal because the content moves left.
    if (_isHorizontalMode)
        content->SetAnchoredPosition({-(length - viewport), content->AnchoredPosition().y});
    else
        content->SetAnchoredPosition({content->AnchoredPosition().x, length - viewport});
    _contentLastPosition = {content->Position().x, content->Position().y};
    int slot = _contentRealTailIndex;
    int index = _contentTailIndex;
    int smallest = -1;
    // Slots wrap from 0 to the last one while the index keeps falling. With a pool of 7 and a tail
    // index and quantity of 20, the views get 20 down to 14, and the one with 20 is hidden.
    for (int k = 0; k < _contentRealItemQuantity; ++k, --index) {
        if (slot < 0) slot = _contentRealItemQuantity - 1;
        MyUGUIReusableListItemView* view = _contentItemViews[static_cast<std::size_t>(slot)].Get();
        if (view != nullptr) {
            _Place(_Slot(slot), index);
            std::any model;
            if (index >= 0 && index < static_cast<int>(_contentModels.size()))
                model = _contentModels[static_cast<std::size_t>(index)];
            view->SetData(index, std::move(model));
            if (index >= 0 && index < quantity) {
                view->GetGameObject()->SetActive(true);
                view->OnReload();
            } else {
                view->GetGameObject()->SetActive(false);
            }
        }
        if (index >= 0) smallest = index;
        --slot;
    }
    if (smallest >= 0) _contentHeadIndex = smallest;
    _contentHeadItem = _Slot(_contentRealHeadIndex);
    _contentTailItem = _Slot(_contentRealTailIndex);
}

// The direction is read from the difference to the last position, so that is stored only after the
// handlers have used it.
void MyUGUIReusableListView::_OnScrollList(Vector2) {
    if (!_isInitialized || !_content) return;
    if (_isHorizontalMode)
        _ScrollHorizontal();
    else
        _ScrollVertical();
    const Vector3 p = _content->Position();
    _contentLastPosition = {p.x, p.y};
}

void MyUGUIReusableListView::_ScrollVertical() {
    const float y = _content->Position().y;
    // Each pass recycles at most one line; a bound keeps a damaged layout from looping.
    for (int guard = 0; guard < 10000; ++guard) {
        // Content moving up shows later items, so the head line goes to the end, unless the last
        // item is already in the window or the head is still within its limit.
        if (y > _contentLastPosition.y) {
            if (_contentTailIndex >= _contentItemQuantity - 1 || !_contentHeadItem) return;
            if (!(_CanvasPosition(_contentHeadItem.Get()).y > _contentZone.x)) return;
            _RecycleTowardsEnd();
        } else {
            // A tail index no higher than the last slot number means the window already begins at
            // the first item.
            if (_contentTailIndex <= _contentRealItemQuantity - 1 || !_contentTailItem) return;
            if (!(_CanvasPosition(_contentTailItem.Get()).y < _contentZone.y)) return;
            _RecycleTowardsStart();
        }
    }
}

// Tests only the view's own position point, not its whole area, in the viewport's local space. A
// point on the border counts as inside, and a missing rectangle gives false, which ends the
// caller's loop.
bool MyUGUIReusableListView::_IsOutsideViewport(const RectTransform* view) const {
    const RectTransform* viewport = _contentParent.Get();
    if (view == nullptr || viewport == nullptr) return false;
    const Vector3 p = viewport->InverseTransformPoint(view->Position());
    const platform::Rect r = viewport->GetRect();
    return p.x < r.x || p.x > r.x + r.width || p.y < r.y || p.y > r.y + r.height;
}

// Mirrors the vertical case: content moving right shows earlier items, content moving left shows
// later ones.
void MyUGUIReusableListView::_ScrollHorizontal() {
    const float x = _content->Position().x;
    for (int guard = 0; guard < 10000; ++guard) {
        if (x > _contentLastPosition.x) {
            if (_contentTailIndex <= _contentRealItemQuantity - 1 || !_contentTailItem) return;
            if (!(_CanvasPosition(_contentTailItem.Get()).x > _contentZone.y)) return;
            _RecycleTowardsStart();
            // A further line is recycled in the same event only while the marker view lies outside
            // the viewport.
            if (!(_contentPrevTailItem && _IsOutsideViewport(_contentPrevTailItem.Get()))) return;
        } else {
            if (_contentTailIndex >= _contentItemQuantity - 1 || !_contentHeadItem) return;
            if (!(_CanvasPosition(_contentHeadItem.Get()).x < _contentZone.x)) return;
            _RecycleTowardsEnd();
            if (!(_contentNextHeadItem && _IsOutsideViewport(_contentNextHeadItem.Get()))) return;
        }
    }
}

// Moves up to one line of views from the head to the tail, stopping at the last item. With one
// item per line, a pool of 7 and items 0 to 6, slot 0 takes item 7, slot 1 becomes the head and
// the window is 1 to 7.
void MyUGUIReusableListView::_RecycleTowardsEnd() {
    for (int k = 0; k < _itemFixedLine; ++k) {
        if (_contentTailIndex + 1 >= _contentItemQuantity) return;
        RectTransform* moved = _contentHeadItem.Get();
        _Place(moved, _contentTailIndex + 1);
        _contentTailItem = moved;
        ++_contentHeadIndex;
        ++_contentTailIndex;
        const int oldHead = _contentRealHeadIndex;
        _contentRealTailIndex = oldHead;
        _contentRealHeadIndex = oldHead + 1 >= _contentRealItemQuantity ? 0 : oldHead + 1;
        _contentHeadItem = _Slot(_contentRealHeadIndex);
        // The slot number was saved beforehand because the head has already moved on; the view is
        // redrawn with its new index.
        _ReloadItem(_contentItemViews[static_cast<std::size_t>(oldHead)].Get(), _contentTailIndex);
    }
}

// The reverse step: the tail view goes in front of the head, and the tail slot steps back, from 0
// to the last slot. It stops at item 0.
void MyUGUIReusableListView::_RecycleTowardsStart() {
    for (int k = 0; k < _itemFixedLine; ++k) {
        if (_contentHeadIndex - 1 < 0) return;
        RectTransform* moved = _contentTailItem.Get();
        _Place(moved, _contentHeadIndex - 1);
        _contentHeadItem = moved;
        --_contentHeadIndex;
        --_contentTailIndex;
        const int oldTail = _contentRealTailIndex;
        _contentRealHeadIndex = oldTail;
        _contentRealTailIndex = oldTail - 1 < 0 ? _contentRealItemQuantity - 1 : oldTail - 1;
        _contentTailItem = _Slot(_contentRealTailIndex);
        // The window spans the whole pool here, so this is the new head index: a tail of 6 with a
        // pool of 7 gives 0.
        _ReloadItem(_contentItemViews[static_cast<std::size_t>(oldTail)].Get(),
                    _contentTailIndex - _contentRealItemQuantity + 1);
    }
}
