/*
 * Scrolls items of differing sizes by keeping a run of views with consecutive indexes, stored in
 * the order they appear. Reload fills the viewport from the chosen end; after that
 * _HandleScrolling, called from scroll events, Reload and _DoMove, measures where the run stands
 * and adds or moves one view at a time. A holder between viewport and content is shifted by the
 * size of views added or removed at the front, so that what is on show stays in place. Initialize
 * has to run before Reload, which needs the content rectangle.
 */
#include "ui/widgets/MyUGUIReusableListView2.h"

#include <algorithm>

#include "foundation/MyCompileFlag.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyUtilitiesScreen.h"
#include "platform/Canvas.h"
#include "platform/Log.h"

using platform::RectTransform;
using platform::Vector2;
using platform::Vector3;

namespace {
// Writes only with the debug flag on, though callers build the text either way. As the prefix
// leaves its bracket open, the text begins with "]".
void Trace(const std::string& text) {
    if (MyCompileFlag::DEBUG_MY_UI) platform::Log::Info("[MyUGUIReusableListView2" + text);
}
RectTransform* Rt(const platform::Component* c) { return c ? platform::GetRectTransform(c->GetGameObject()) : nullptr; }
}  // namespace

// Connects the list to its scroll rectangle and measures the viewport. The start position is taken
// from each call, while the rest runs once.
void MyUGUIReusableListView2::Initialize(EStartPosition startPosition) {
    _startPosition = startPosition;
    if (_scrollRect) return;
    platform::ScrollRect* scroll = GetComponent<platform::ScrollRect>();
    if (scroll == nullptr) return;
    _scrollRect = scroll;
    platform::Handle<MyUGUIReusableListView2> self(this);
    scroll->OnValueChanged().AddListener([self](Vector2 p) {
        if (MyUGUIReusableListView2* list = self.Get()) list->_OnScrollList(p);
    });
    if (!scroll->content) {
        platform::Log::Error("[MyUGUIReusableListView2] Initialize(): Could not find the reference of the content.");
        return;
    }
    if (scroll->horizontal && scroll->vertical) {
        platform::Log::Error("[MyUGUIReusableListView2] Initialize(): This version does not support twin scroll mode.");
        // Leaves the vertical axis, so the mode chosen below is vertical.
        scroll->horizontal = false;
    }
    _isHorizontalMode = scroll->horizontal && !scroll->vertical;
    RectTransform* content = scroll->content.Get();
    // Content and holder get the same anchoring at the leading edge, so that both are offset in
    // the same way along the scroll axis.
    auto anchor = [this](RectTransform& rt) {
        if (_isHorizontalMode)
            MyUtilities::Anchor(rt, MyUtilities::EAnchorPreset::VerticalStretchLeft, MyUtilities::EAnchorPivot::MiddleLeft,
                                Vector2{0, 0}, Vector2{0, 0});
        else
            MyUtilities::Anchor(rt, MyUtilities::EAnchorPreset::HorizontalStretchTop, MyUtilities::EAnchorPivot::TopCenter,
                                Vector2{0, 0}, Vector2{0, 0});
    };
    anchor(*content);
    _contentRectTransform = content;
    _contentLastPosition = {content->Position().x, content->Position().y};
    // The expected nesting is viewport, holder, content, views. The holder is the content's
    // parent, and the viewport is the holder's parent.
    RectTransform* holder = content->Parent() ? platform::GetRectTransform(content->Parent()->GetGameObject()) : nullptr;
    _contentParentRectTransform = holder;
    if (holder) anchor(*holder);
    RectTransform* viewport = holder && holder->Parent() ? platform::GetRectTransform(holder->Parent()->GetGameObject()) : nullptr;
    const Vector2 viewportSize = viewport ? viewport->GetRect().size() : Vector2{};
    const float along = _isHorizontalMode ? viewportSize.x : viewportSize.y;
    // A viewport without a positive length along the axis is measured through the list's own
    // rectangle instead. Adding the two handles a negative size: 500 for the list and -20 for the
    // viewport give 480.
    if (along > 0) {
        _viewportSize = viewportSize;
    } else {
        RectTransform* own = platform::GetRectTransform(GetGameObject());
        const Vector2 ownSize = own ? own->GetRect().size() : Vector2{};
        _viewportSize = {ownSize.x + viewportSize.x, ownSize.y + viewportSize.y};
    }
}

void MyUGUIReusableListView2::SetModels(std::vector<std::any> itemModels) {
    _contentModels = std::move(itemModels);
    // The value -1 marks the models as replaced as a whole, which makes the next Reload rebuild
    // the views. Reload sets both counters to 0, and from there they count single additions.
    _newInsertItem = -1;
    _newAddItem = -1;
    _modelQuantity = static_cast<int>(_contentModels.size());
}

// Puts a model in front, so the index of each existing item grows by one. An empty model is
// ignored. The view for the new item is made later, by Reload or by scrolling.
void MyUGUIReusableListView2::InsertModel(std::any itemModel) {
    if (!itemModel.has_value()) return;
    _contentModels.insert(_contentModels.begin(), std::move(itemModel));
    ++_modelQuantity;
    ++_newInsertItem;
    ++_contentHeadDisplayedIndex;
    for (auto it = _contentItemViews.rbegin(); it != _contentItemViews.rend(); ++it)
        if (MyUGUIReusableListItemView2* view = it->Get()) {
            // The views follow their items: one showing index 4 becomes index 5, where its old
            // model now sits. What it shows has not changed, so it is not redrawn.
            const int index = view->Index() + 1;
            view->SetData(index, index < static_cast<int>(_contentModels.size()) ? _contentModels[static_cast<std::size_t>(index)]
                                                                                  : std::any());
        }
}

// Appending leaves existing indexes alone, so only the counters change. An empty model is ignored.
void MyUGUIReusableListView2::AddModel(std::any itemModel) {
    if (!itemModel.has_value()) return;
    _contentModels.push_back(std::move(itemModel));
    ++_modelQuantity;
    ++_newAddItem;
}

// Takes a slot in the current run, not an item index; null when out of range or when the view is
// gone.
MyUGUIReusableListItemView2* MyUGUIReusableListView2::ItemView(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(_contentItemViews.size())) return nullptr;
    return _contentItemViews[static_cast<std::size_t>(slot)].Get();
}

// Makes a view under the content, or returns null without a template, a content or the item
// component. The caller stores it in the run and, for the front, makes it the first sibling.
MyUGUIReusableListItemView2* MyUGUIReusableListView2::_Create() {
    RectTransform* content = _contentRectTransform.Get();
    if (!_itemPrefab || content == nullptr) return nullptr;
    platform::GameObject* go = _itemPrefab->Instantiate(content);
    return go ? go->GetComponent<MyUGUIReusableListItemView2>() : nullptr;
}

// Hands over index and model and redraws. The redraw may change the view's size, so a length read
// before this call belongs to the old item and one read after it to the new. An index without a
// model passes an empty one.
void MyUGUIReusableListView2::_Give(MyUGUIReusableListItemView2* view, int index) {
    if (view == nullptr) return;
    view->SetData(index, index >= 0 && index < static_cast<int>(_contentModels.size())
                             ? _contentModels[static_cast<std::size_t>(index)]
                             : std::any());
    view->OnReload();
}

// Length along the scroll axis; zero for a missing view.
float MyUGUIReusableListView2::_Length(const MyUGUIReusableListItemView2* view) const {
    const RectTransform* rt = Rt(view);
    if (rt == nullptr) return 0;
    return _isHorizontalMode ? rt->GetRect().width : rt->GetRect().height;
}

// Start edge of the viewport, counted from its middle and corrected by the holder's offset. For a
// vertical viewport of 400, a holder at 0 gives 200 and a holder at 100 gives 100. This keeps _Top
// comparable with the content position after the holder has been shifted.
float MyUGUIReusableListView2::_Ref() const {
    const RectTransform* holder = _contentParentRectTransform.Get();
    const float vp = _isHorizontalMode ? _viewportSize.x : _viewportSize.y;
    if (holder == nullptr) return _isHorizontalMode ? -vp / 2 : vp / 2;
    return _isHorizontalMode ? -vp / 2 - holder->LocalPosition().x : vp / 2 - holder->LocalPosition().y;
}

// The content position at which the view's own position meets the start edge. Towards the end of
// the list it grows when vertical and falls when horizontal, which is why comparisons come in
// mirrored pairs.
float MyUGUIReusableListView2::_Top(const MyUGUIReusableListItemView2* view) const {
    const RectTransform* rt = Rt(view);
    if (rt == nullptr) return 0;
    return _Ref() - (_isHorizontalMode ? rt->LocalPosition().x : rt->LocalPosition().y);
}

float MyUGUIReusableListView2::_Content() const {
    const RectTransform* content = _contentRectTransform.Get();
    if (content == nullptr) return 0;
    return _isHorizontalMode ? content->LocalPosition().x : content->LocalPosition().y;
}

float MyUGUIReusableListView2::_ContentSize() const {
    const RectTransform* content = _contentRectTransform.Get();
    if (content == nullptr) return 0;
    return _isHorizontalMode ? content->GetRect().width : content->GetRect().height;
}

// True while the content is shorter than two viewports: with a viewport of 400, 700 is short and
// 800 is not. For short content no view counts as spare.
bool MyUGUIReusableListView2::_IsShort() const {
    const float vp = _isHorizontalMode ? _viewportSize.x : _viewportSize.y;
    return _ContentSize() - vp < vp;
}

// Judges by the view's position alone, not its extent: it has to lie within one viewport length
// from the content position. In short content each existing view counts as visible.
bool MyUGUIReusableListView2::_IsVisible(const MyUGUIReusableListItemView2* view) const {
    if (view == nullptr) return false;
    if (_IsShort()) return true;
    const float vp = _isHorizontalMode ? _viewportSize.x : _viewportSize.y;
    const float c = _Content();
    const float top = _Top(view);
    return _isHorizontalMode ? (c - vp <= top && top <= c) : (c <= top && top <= c + vp);
}

// Collects the visible stretch of the run. The returned vector belongs to the list and is refilled
// by the next call, so a caller must not hold on to it.
const std::vector<MyUGUIReusableListItemView2*>& MyUGUIReusableListView2::DisplayItems() {
    _contentDisplayItemViews.clear();
    for (auto& handle : _contentItemViews) {
        MyUGUIReusableListItemView2* view = handle.Get();
        // Views are in order, so the first one out of sight after a visible one ends the search.
        if (_IsVisible(view))
            _contentDisplayItemViews.push_back(view);
        else if (!_contentDisplayItemViews.empty())
            break;
    }
    return _contentDisplayItemViews;
}

// Index of the middle visible item: the third of five, and also the third of four. Gives -1 when
// nothing is visible.
int MyUGUIReusableListView2::CurrentDisplayPosition() {
    const auto& shown = DisplayItems();
    if (shown.empty()) return -1;
    return shown[shown.size() / 2]->Index();
}

// OnReload must not lead back into DisplayItems here, since that would clear the vector being
// walked.
void MyUGUIReusableListView2::RefreshDisplayItems() {
    for (MyUGUIReusableListItemView2* view : DisplayItems()) view->OnReload();
}

// Finds the view showing an item, or null if the item has no view at the moment. It searches by
// index, as a slot says nothing about the item.
MyUGUIReusableListItemView2* MyUGUIReusableListView2::_GetItemView(int index) const {
    if (index < 0 || index >= _modelQuantity) return nullptr;
    for (auto it = _contentItemViews.rbegin(); it != _contentItemViews.rend(); ++it)
        if (MyUGUIReusableListItemView2* view = it->Get(); view && view->Index() == index) return view;
    return nullptr;
}

// Works out how much of the run lies outside the viewport. The head slot is the view before the
// start edge that is nearest to it, and the tail slot the nearest one past the end edge; without
// such a view they are the first and last slot. A head other than 0 or a tail other than the last
// therefore means a spare view on that side. The two reload positions tell _HandleScrolling when
// more items are needed.
void MyUGUIReusableListView2::_FindHeadTail() {
    const int count = static_cast<int>(_contentItemViews.size());
    const float vp = _isHorizontalMode ? _viewportSize.x : _viewportSize.y;
    const float c = _Content();
    const float size = _ContentSize();
    const float ref = _Ref();
    // Used when no view lies past the end edge: the limit comes from the content's overhang beyond
    // the viewport and the last view's offset.
    auto fallbackTail = [&](const MyUGUIReusableListItemView2* last) {
        const RectTransform* rt = Rt(last);
        if (_isHorizontalMode) return ref - (size - vp) + (rt ? rt->LocalPosition().x : 0);
        return ref + size - vp + (rt ? rt->LocalPosition().y : 0);
    };
    if (count == 0) {
        _contentItemHeadIndex = _contentItemTailIndex = -1;
        _contentItemReloadHeadPosition = ref;
        _contentItemReloadTailPosition = _isHorizontalMode ? ref - (size - vp) : ref + size - vp;
        return;
    }
    MyUGUIReusableListItemView2* first = ItemView(0);
    MyUGUIReusableListItemView2* last = ItemView(count - 1);
    // Short content spans the whole run, so neither end offers a spare view and scrolling creates
    // new ones.
    if (_IsShort()) {
        _contentItemHeadIndex = 0;
        _contentItemTailIndex = count - 1;
        if (_isHorizontalMode) {
            _contentItemReloadHeadPosition = ref - _Length(first) / 2;
            _contentItemReloadTailPosition = ref - (size - vp) + _Length(last) / 2;
        } else {
            _contentItemReloadHeadPosition = _Top(first);
            _contentItemReloadTailPosition = fallbackTail(last);
        }
        return;
    }
    // Walks from the front while views lie before the start edge, so the last hit is the one
    // nearest to it.
    bool before = false;
    for (int i = 0; i < count; ++i) {
        MyUGUIReusableListItemView2* view = ItemView(i);
        const float top = _Top(view);
        const bool beyondStart = _isHorizontalMode ? c < top : top < c;
        if (beyondStart) {
            _contentItemHeadIndex = i;
            _contentItemReloadHeadPosition = top;
            before = true;
        } else {
            // A running minimum: this method only widens the range of displayed indexes.
            if (view) _contentHeadDisplayedIndex = std::min(_contentHeadDisplayedIndex, view->Index());
            break;
        }
    }
    if (!before) {
        _contentItemHeadIndex = 0;
        _contentItemReloadHeadPosition = _Top(first);
    }
    // The same walk from the back, for the end edge.
    bool beyond = false;
    for (int i = count - 1; i >= 0; --i) {
        MyUGUIReusableListItemView2* view = ItemView(i);
        const float top = _Top(view);
        const bool beyondEnd = _isHorizontalMode ? top < c - vp : top > c + vp;
        if (beyondEnd) {
            _contentItemTailIndex = i;
            _contentItemReloadTailPosition = top;
            beyond = true;
        } else {
            if (view) _contentTailDisplayedIndex = std::max(_contentTailDisplayedIndex, view->Index());
            break;
        }
    }
    if (!beyond) {
        _contentItemTailIndex = count - 1;
        _contentItemReloadTailPosition = fallbackTail(last);
    }
}

// Shifts the holder and with it the content inside, while the content's own local position, which
// drives scrolling, stays the same.
void MyUGUIReusableListView2::_MoveHolder(float amount) {
    RectTransform* holder = _contentParentRectTransform.Get();
    if (holder == nullptr) return;
    Vector3 p = holder->LocalPosition();
    if (_isHorizontalMode)
        p.x += amount;
    else
        p.y += amount;
    holder->SetLocalPosition(p);
}

// Adds at most one item at one end and returns true if it did, so callers can update the layout
// before trying again. Returns false when the content has hardly moved, no edge needs an item or
// the models are used up.
bool MyUGUIReusableListView2::_HandleScrolling() {
    RectTransform* content = _contentRectTransform.Get();
    if (_modelQuantity <= 0 || content == nullptr) return false;
    const float c = _Content();
    const float last = _isHorizontalMode ? _contentLastPosition.x : _contentLastPosition.y;
    // Small movements are let through without storing the position, so slow scrolling adds up
    // until it reaches the threshold.
    if (std::abs(c - last) < _minScrollOffsetToCheck) return false;
    _contentLastPosition = {content->LocalPosition().x, content->LocalPosition().y};
    // Slots and limits are measured afresh, since views may have been added or resized since the
    // last pass.
    _FindHeadTail();
    const int count = static_cast<int>(_contentItemViews.size());
    const char* op = _isHorizontalMode ? "] <color=#0000FFFF>_HandleHorizontalScrolling()</color>: "
                                       : "] <color=#0000FFFF>_HandleVerticalScrolling()</color>: ";
    // Towards the front the holder goes up (vertical) or left (horizontal) by the view's size.
    const float frontSign = _isHorizontalMode ? -1.0f : 1.0f;
    const bool startReached = _isHorizontalMode ? c > _contentItemReloadHeadPosition : c < _contentItemReloadHeadPosition;
    const bool endReached = _isHorizontalMode ? c < _contentItemReloadTailPosition : c > _contentItemReloadTailPosition;
    if (startReached) {
        if (_contentItemHeadIndex != 0 || count == 0) return false;
        // The run is consecutive, so the item wanted is the one just before the first view; below
        // 0 the start of the list is reached.
        const int k = ItemView(0)->Index() - 1;
        if (k < 0) return false;
        MyUGUIReusableListItemView2* view = nullptr;
        // A tail in the last slot means there is no spare view past the end edge, so a new one is
        // made. Otherwise the last view is taken over.
        if (_contentItemTailIndex == count - 1) {
            view = _Create();
            if (view == nullptr) return false;
            view->GetTransform()->SetAsFirstSibling();
            _Give(view, k);
            Trace(std::string(op) + "create new item & insert it at the top");
        } else {
            view = ItemView(count - 1);
            view->GetTransform()->SetAsFirstSibling();
            _Give(view, k);
            _contentItemViews.pop_back();
            Trace(std::string(op) + "take the item at the bottom & insert it at the top");
        }
        _contentItemViews.insert(_contentItemViews.begin(), view);
        // Measured after _Give, because the new item's length counts. A view of 120 in front
        // pushes the others 120 further on, and moving the holder 120 the other way keeps them in
        // place.
        _MoveHolder(frontSign * _Length(view));
        return true;
    }
    if (endReached) {
        if (_contentItemTailIndex != count - 1 || count == 0) return false;
        const int k = ItemView(_contentItemTailIndex)->Index() + 1;
        if (k > _modelQuantity - 1) return false;
        // A head other than slot 0 means the first view is a spare before the start edge and can
        // be used again at the end.
        if (_contentItemHeadIndex != 0) {
            MyUGUIReusableListItemView2* view = ItemView(0);
            // This has to come before _Give: the holder moves back by the length leaving the
            // front, which is that of the old item.
            _MoveHolder(-frontSign * _Length(view));
            view->GetTransform()->SetAsLastSibling();
            _Give(view, k);
            _contentItemViews.erase(_contentItemViews.begin());
            _contentItemViews.emplace_back(view);
            Trace(std::string(op) + "take the item at the top & insert it at the bottom");
        } else {
            MyUGUIReusableListItemView2* view = _Create();
            if (view == nullptr) return false;
            _Give(view, k);
            _contentItemViews.emplace_back(view);
            Trace(std::string(op) + "create new item & insert it at the bottom");
        }
        return true;
    }
    return false;
}

// During a programmed move _DoMove calls _HandleScrolling itself, so scroll events are ignored
// until the target is cleared.
void MyUGUIReusableListView2::_OnScrollList(Vector2) {
    if (_targetModelIndex >= 0) return;
    _HandleScrolling();
}

// Brings the views in line with the models. It either rebuilds the run from the start position or,
// after single insertions and additions, extends the existing one. The first flag applies to
// rebuilding, the second to extending; with the second set, the views stay as they are and new
// items turn up through scrolling.
void MyUGUIReusableListView2::Reload(bool isKeepPositionWhenCreating, bool isKeepPositionWhenInsertingOrAdding) {
    // Stops a running move: _DoMove sees the negative target and ends without calling its
    // callback.
    _targetModelIndex = -1;
    _modelQuantity = static_cast<int>(_contentModels.size());
    RectTransform* content = _contentRectTransform.Get();
    RectTransform* holder = _contentParentRectTransform.Get();
    platform::ScrollRect* scroll = _scrollRect.Get();
    if (_modelQuantity == 0) {
        _contentItemHeadIndex = _contentItemTailIndex = -1;
        _contentHeadDisplayedIndex = _contentTailDisplayedIndex = -1;
        return;
    }
    if (content == nullptr) return;
    const float vp = _isHorizontalMode ? _viewportSize.x : _viewportSize.y;
    bool live = false;
    for (auto& v : _contentItemViews) live = live || static_cast<bool>(v);
    // Rebuilds after SetModels, when the content does not fill the viewport, or when no view is
    // left alive.
    if (_newAddItem == -1 || _ContentSize() < vp || !live) {
        if (holder) holder->SetLocalPosition({0, 0, 0});
        content->SetLocalPosition({0, 0, 0});
        for (auto it = _contentItemViews.rbegin(); it != _contentItemViews.rend(); ++it)
            if (MyUGUIReusableListItemView2* view = it->Get()) platform::Destroy(view->GetGameObject());
        _contentItemViews.clear();
        _contentItemHeadIndex = _contentItemTailIndex = 0;
        float sum = 0;
        if (_startPosition == EStartPosition::Head) {
            _contentHeadDisplayedIndex = 0;
            for (int k = 0; k < _modelQuantity; ++k) {
                _contentTailDisplayedIndex = k;
                MyUGUIReusableListItemView2* view = _Create();
                if (view == nullptr) break;
                _Give(view, k);
                _contentItemViews.emplace_back(view);
                sum += _Length(view);
                // Stops once the viewport is filled and adds one spare item if there is another.
                // With a viewport of 400 and items of 150 the sum reaches 450 at the third, so
                // four views are made.
                if (sum >= vp) {
                    if (k < _modelQuantity - 1)
                        if (MyUGUIReusableListItemView2* extra = _Create()) {
                            _Give(extra, k + 1);
                            _contentItemViews.emplace_back(extra);
                        }
                    _contentItemTailIndex = static_cast<int>(_contentItemViews.size()) - 1;
                    break;
                }
            }
            // Both branches go to the start of the list: one through the scroll rectangle, where
            // vertical 1 is the top, the other by setting the content position directly.
            if (isKeepPositionWhenCreating && scroll) {
                if (_isHorizontalMode)
                    scroll->SetHorizontalNormalizedPosition(0);
                else
                    scroll->SetVerticalNormalizedPosition(1);
            } else {
                Vector3 p = content->LocalPosition();
                content->SetLocalPosition(_isHorizontalMode ? Vector3{0, 0, 0} : Vector3{p.x, 0, 0});
            }
        } else {
            _contentTailDisplayedIndex = _modelQuantity - 1;
            float rememberedLength = 0;
            // Filling from the end runs backwards, so each view is put in front both among the
            // siblings and in the run, which keeps the indexes ascending.
            for (int k = _modelQuantity - 1; k >= 0; --k) {
                _contentHeadDisplayedIndex = k;
                MyUGUIReusableListItemView2* view = _Create();
                if (view == nullptr) break;
                view->GetTransform()->SetAsFirstSibling();
                _Give(view, k);
                _contentItemViews.insert(_contentItemViews.begin(), view);
                if (k == _modelQuantity - 1) rememberedLength = _Length(view);
                sum += _Length(view);
                if (sum >= vp) {
                    if (k > 0)
                        if (MyUGUIReusableListItemView2* extra = _Create()) {
                            extra->GetTransform()->SetAsFirstSibling();
                            _Give(extra, k - 1);
                            _contentItemViews.insert(_contentItemViews.begin(), extra);
                            sum += _Length(extra);
                        }
                    _contentItemTailIndex = static_cast<int>(_contentItemViews.size()) - 1;
                    break;
                }
            }
            // Moves the content by the summed lengths, spare view included, so that the end comes
            // into view: left when horizontal, up when vertical.
            if (_isHorizontalMode) {
                const float y = content->LocalPosition().y;
                content->SetLocalPosition({-sum, y, 0});
                if (holder) holder->SetLocalPosition({0, holder->LocalPosition().y, 0});
                if (isKeepPositionWhenCreating && scroll) scroll->SetHorizontalNormalizedPosition(1);
                if (sum > vp) {
                    _contentItemReloadTailPosition = -sum;
                    _contentItemReloadHeadPosition = -sum - rememberedLength / 2;
                }
            } else {
                if (holder) holder->SetLocalPosition({holder->LocalPosition().x, 0, 0});
                content->SetLocalPosition({content->LocalPosition().x, sum, 0});
                if (isKeepPositionWhenCreating && scroll) scroll->SetVerticalNormalizedPosition(0);
                // With a sum of 600 and a last item of 100 the limits become 600 and 550;
                // _FindHeadTail replaces them on the next pass.
                if (sum > vp) {
                    _contentItemReloadTailPosition = sum;
                    _contentItemReloadHeadPosition = sum - rememberedLength / 2;
                }
            }
            // Repeats the positioning one frame later with the content's real size in place of the
            // sum of lengths. The handle is needed because the list may be destroyed before then.
            platform::Handle<MyUGUIReusableListView2> self(this);
            MyPrivateCoroutiner::ExecuteAfterDelayFrame(1, [self, isKeepPositionWhenCreating] {
                MyUGUIReusableListView2* list = self.Get();
                if (list == nullptr) return;
                RectTransform* c = list->_contentRectTransform.Get();
                RectTransform* h = list->_contentParentRectTransform.Get();
                platform::ScrollRect* s = list->_scrollRect.Get();
                if (c == nullptr) return;
                if (list->_isHorizontalMode) {
                    if (h) h->SetLocalPosition({0, h->LocalPosition().y, 0});
                    c->SetLocalPosition({-c->GetRect().width, c->LocalPosition().y, 0});
                    if (isKeepPositionWhenCreating && s) s->SetHorizontalNormalizedPosition(1);
                } else {
                    if (h) h->SetLocalPosition({h->LocalPosition().x, 0, 0});
                    c->SetLocalPosition({c->LocalPosition().x, c->GetRect().height, 0});
                    if (isKeepPositionWhenCreating && s) s->SetVerticalNormalizedPosition(0);
                }
            });
        }
    } else if (!isKeepPositionWhenInsertingOrAdding) {
        // Twice the threshold, so the pass runs even if the content stands slightly off the stored
        // position.
        const float offset = 2 * _minScrollOffsetToCheck;
        // Shifts the remembered position, not the content. This makes _HandleScrolling see a
        // movement and check the edges while nothing moves on screen.
        auto nudge = [&](float towardsEnd) {
            if (_isHorizontalMode)
                _contentLastPosition.x -= towardsEnd * offset;
            else
                _contentLastPosition.y += towardsEnd * offset;
        };
        MyUGUIReusableListItemView2* head = ItemView(_contentItemHeadIndex);
        MyUGUIReusableListItemView2* tail = ItemView(_contentItemTailIndex);
        // New items at the front are handled first if the list starts at the head or nothing was
        // appended; otherwise appended items get their turn.
        if (_newInsertItem > 0 && (_startPosition == EStartPosition::Head || _newAddItem == 0)) {
            // True if the user is at the old start: after three insertions the former item 0 has
            // index 3. Three passes then bring in 2, 1 and 0. Someone reading further down is not
            // moved.
            if (head && head->Index() == _newInsertItem && _IsVisible(head)) {
                for (int i = 0; i < _newInsertItem; ++i) {
                    nudge(-1);
                    // The next pass measures positions, so the layout has to take in the new view
                    // first.
                    if (_HandleScrolling()) platform::Canvas::ForceUpdateCanvases();
                }
                if (scroll) {
                    if (_isHorizontalMode)
                        scroll->SetHorizontalNormalizedPosition(0);
                    else
                        scroll->SetVerticalNormalizedPosition(1);
                }
            }
        } else if (_newAddItem > 0) {
            // The same test at the end: 20 models plus 2 make 22, so the former last item is 22 -
            // 2 - 1 = 19. Only when it is visible does the list follow to the new end.
            if (tail && tail->Index() == _modelQuantity - _newAddItem - 1 && _IsVisible(tail)) {
                for (int i = 0; i < _newAddItem; ++i) {
                    nudge(1);
                    if (_HandleScrolling()) platform::Canvas::ForceUpdateCanvases();
                }
                if (scroll) {
                    if (_isHorizontalMode)
                        scroll->SetHorizontalNormalizedPosition(1);
                    else
                        scroll->SetVerticalNormalizedPosition(0);
                }
            }
        }
    }
    // From here on the counters cover changes made after this Reload.
    _newInsertItem = 0;
    _newAddItem = 0;
}

// ---------------------------------------------------------------- moves

void MyUGUIReusableListView2::MoveTo(int itemIndex, float speed, MoveCallback onCompleteCallback) {
    _modelQuantity = static_cast<int>(_contentModels.size());
    // The inner max keeps the upper bound from falling below the lower one for an empty list,
    // which std::clamp does not allow.
    const int target = std::clamp(itemIndex, 0, std::max(0, _modelQuantity - 1));
    MyPrivateCoroutiner::Start("MyUGUIReusableListItemView2_MoveTo",
                               _DoMove(platform::Handle<MyUGUIReusableListView2>(this), target, speed,
                                       std::move(onCompleteCallback)));
}

void MyUGUIReusableListView2::MoveToStart(float speed, MoveCallback onCompleteCallback) {
    MoveTo(0, speed, std::move(onCompleteCallback));
}

void MyUGUIReusableListView2::MoveToEnd(float speed, MoveCallback onCompleteCallback) {
    // An empty list yields -1 here, which MoveTo raises to 0.
    MoveTo(static_cast<int>(_contentModels.size()) - 1, speed, std::move(onCompleteCallback));
}

// Scrolls by moving the content itself; compare _MoveHolder, which leaves the scroll position as
// it is.
void MyUGUIReusableListView2::_MoveContent(float amount) {
    RectTransform* content = _contentRectTransform.Get();
    if (content == nullptr) return;
    Vector3 p = content->LocalPosition();
    if (_isHorizontalMode)
        p.x += amount;
    else
        p.y += amount;
    content->SetLocalPosition(p);
}

// Limits one side of the scroll position, the one a move can overshoot, and writes it only when it
// is out of range.
void MyUGUIReusableListView2::_ClampNormalized(bool atMostOne) {
    platform::ScrollRect* scroll = _scrollRect.Get();
    if (scroll == nullptr) return;
    const float v = _isHorizontalMode ? scroll->HorizontalNormalizedPosition() : scroll->VerticalNormalizedPosition();
    const float clamped = atMostOne ? std::min(v, 1.0f) : std::max(v, 0.0f);
    if (clamped == v) return;
    if (_isHorizontalMode)
        scroll->SetHorizontalNormalizedPosition(clamped);
    else
        scroll->SetVerticalNormalizedPosition(clamped);
}

platform::Routine MyUGUIReusableListView2::_DoMove(platform::Handle<MyUGUIReusableListView2> self, int target,
                                                   float speed, MoveCallback onCompleteCallback) {
    // Scrolls frame by frame until the target item has a view and is visible, then calls the
    // callback with that view. Speed is a distance per frame and has to be above zero, or the
    // inner loop does no work and the target is not approached.
    MyUGUIReusableListView2* list = self.Get();
    if (list == nullptr) co_return;
    // The callback is moved out before it runs, so it runs at most once even if it starts another
    // move.
    auto complete = [&](MyUGUIReusableListItemView2* view) {
        if (onCompleteCallback) {
            MoveCallback callback = std::move(onCompleteCallback);
            onCompleteCallback = nullptr;
            callback(view);
        }
    };
    // Works from the slots of the last measurement; without views at both ends there is no
    // position to start from, and the callback gets null.
    MyUGUIReusableListItemView2* headView = list->ItemView(list->_contentItemHeadIndex);
    MyUGUIReusableListItemView2* tailView = list->ItemView(list->_contentItemTailIndex);
    if (headView == nullptr || tailView == nullptr) {
        complete(nullptr);
        co_return;
    }
    const int h = headView->Index();
    const int t = tailView->Index();
    // A target between head and tail is already at hand, so the callback gets its view at once and
    // nothing scrolls.
    if (target >= h && target <= t) {
        list->_targetModelIndex = -1;
        complete(list->_GetItemView(target));
        co_return;
    }
    if (platform::ScrollRect* scroll = list->_scrollRect.Get()) scroll->StopMovement();
    // From here on scroll events are ignored, and a negative value set from outside ends the move.
    list->_targetModelIndex = target;
    const bool towardsStart = target < h;
    const bool horizontal = list->_isHorizontalMode;
    // Towards the start the content goes down (vertical) or right (horizontal).
    const float startSign = horizontal ? 1.0f : -1.0f;
    const float direction = towardsStart ? startSign : -startSign;
    int lastTailIndex = t;
    while (true) {
        // The list may have been destroyed while the coroutine was suspended, so it is fetched
        // anew each frame.
        list = self.Get();
        if (list == nullptr || list->_targetModelIndex < 0) co_return;
        float moved = 0;
        while (list->_targetModelIndex >= 0 && moved < speed) {
            MyUGUIReusableListItemView2* reference =
                list->ItemView(towardsStart ? list->_contentItemTailIndex : list->_contentItemHeadIndex);
            // Moves at most a quarter of a view at a time, because _HandleScrolling adds one view
            // per call and a large jump could outrun it. A view of 120 at speed 100 gives steps of
            // 30, 30, 30 and 10. Without a usable length the whole distance is one step.
            float step = reference ? list->_Length(reference) / 4 : speed;
            if (step <= 0) step = speed;
            step = std::min(step, speed - moved);
            moved += step;
            list->_MoveContent(direction * step);
            if (list->_HandleScrolling()) platform::Canvas::ForceUpdateCanvases();
            const int ownSlot = towardsStart ? list->_contentItemHeadIndex : list->_contentItemTailIndex;
            const int otherSlot = towardsStart ? list->_contentItemTailIndex : list->_contentItemHeadIndex;
            // Start edge: at most 1 vertically, at least 0 horizontally; the end edge the other way.
            const bool atMostOne = horizontal ? !towardsStart : towardsStart;
            // No separate view is left on the side being approached, so the move ends here. The
            // callback gets null if the target has no view.
            if (ownSlot == -1 || ownSlot == otherSlot) {
                list->_ClampNormalized(atMostOne);
                list->_targetModelIndex = -1;
                complete(list->_GetItemView(target));
                co_return;
            }
            MyUGUIReusableListItemView2* edge = list->ItemView(ownSlot);
            if (towardsStart) {
                // The head view has reached the target or passed it, but the move goes on until
                // the target is also visible.
                if (edge && target >= edge->Index()) {
                    MyUGUIReusableListItemView2* view = list->_GetItemView(target);
                    if (view && list->_IsVisible(view)) {
                        // A last push brings the target further in: half its length if it is the
                        // outermost view, a third otherwise, so 60 or 40 for a view of 120.
                        const bool isEdge = target == edge->Index();
                        list->_MoveContent(startSign * list->_Length(view) * (isEdge ? 0.5f : 1.0f / 3.0f));
                        // Vertically, an outermost target is aligned by going to the top of the
                        // content as it stands.
                        if (isEdge && !horizontal)
                            if (platform::ScrollRect* scroll = list->_scrollRect.Get())
                                scroll->SetVerticalNormalizedPosition(1);
                        list->_ClampNormalized(atMostOne);
                        list->_targetModelIndex = -1;
                        complete(view);
                        co_return;
                    }
                }
            } else if (edge && edge->Index() != lastTailIndex) {
                // Towards the end the target is tested only when the tail shows a different item
                // from before.
                lastTailIndex = edge->Index();
                if (lastTailIndex >= target) {
                    MyUGUIReusableListItemView2* view = list->_GetItemView(target);
                    if (view && list->_IsVisible(view)) {
                        const bool isEdge = target == lastTailIndex;
                        list->_MoveContent(-startSign * list->_Length(view) * (isEdge ? 0.5f : 1.0f / 3.0f));
                        list->_ClampNormalized(atMostOne);
                        list->_targetModelIndex = -1;
                        complete(view);
                        co_return;
                    }
                }
            }
        }
        // The distance for this frame is used up; the next frame starts with a fresh one.
        co_await platform::WaitForNextFrame();
    }
}
