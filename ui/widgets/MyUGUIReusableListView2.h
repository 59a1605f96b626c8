// A recycling list of items of different sizes (chat-like): views stacked by
// the content's own layout, created or taken from the far end as the list
// scrolls past its reload positions, with models inserted at the start or
// added at the end, and step-by-step moves to an item.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/Template.h"
#include "ui/widgets/MyUGUIReusableListView.h"

// Views are recycled, so a view pointer does not stand for the same model for long. Keep the model
// index and look the view up again when it is needed.
class MyUGUIReusableListView2 : public platform::Component {
    QM_COMPONENT(MyUGUIReusableListView2)
public:
    enum class EStartPosition : std::int32_t { Head = 0, Tail = 1 };
    using MoveCallback = std::function<void(MyUGUIReusableListItemView2*)>;

    MyUGUIReusableListView2() = default;

    std::shared_ptr<const platform::Template> _itemPrefab;

    void Initialize(EStartPosition startPosition);
    void SetModels(std::vector<std::any> itemModels);
    void InsertModel(std::any itemModel);
    void AddModel(std::any itemModel);
    void Reload(bool isKeepPositionWhenCreating = true, bool isKeepPositionWhenInsertingOrAdding = false);
    void RefreshDisplayItems();

    // Returns the live vector, not a snapshot. As with any vector, growth can invalidate
    // references to its elements, so copy what must outlive an insert or add.
    const std::vector<std::any>& Models() const { return _contentModels; }
    // Reads a separate counter rather than the vector's size, so the two have to change together.
    int Quantity() const { return _modelQuantity; }
    const std::vector<MyUGUIReusableListItemView2*>& DisplayItems();
    int CurrentDisplayPosition();
    int HeadDisplayedPosition() const { return _contentHeadDisplayedIndex; }
    int TailDisplayedPosition() const { return _contentTailDisplayedIndex; }
    // An index of -1, meaning nothing is displayed, gives false here.
    bool IsHasHeadUnreadItem() const { return _contentHeadDisplayedIndex > 0; }
    // With 10 models and a tail index of 7, 7 < 9 gives true; at 9 it gives false. An empty list
    // compares -1 with -1 and gives false.
    bool IsHasTailUnreadItem() const { return _contentTailDisplayedIndex < _modelQuantity - 1; }
    float MinScrollOffsetToCheck() const { return _minScrollOffsetToCheck; }
    // Anything at or below 0.01 becomes 0.01, so the threshold stays positive. NaN fails the
    // comparison and also ends as 0.01.
    void SetMinScrollOffsetToCheck(float v) { _minScrollOffsetToCheck = v > 0.01f ? v : 0.01f; }
    int ItemViewCount() const { return static_cast<int>(_contentItemViews.size()); }
    MyUGUIReusableListItemView2* ItemView(int slot) const;

    // Scroll step by step until the item shows; the callback gets its view, or none.
    void MoveTo(int itemIndex, float speed, MoveCallback onCompleteCallback = nullptr);
    void MoveToStart(float speed, MoveCallback onCompleteCallback = nullptr);
    void MoveToEnd(float speed, MoveCallback onCompleteCallback = nullptr);
    // There is no separate moving flag: a target of 0 or more is the flag, so ending a move means
    // setting it back to -1.
    bool IsMoving() const { return _targetModelIndex >= 0; }

    void _OnScrollList(platform::Vector2 positon);
    MyUGUIReusableListItemView2* _GetItemView(int index) const;

protected:
    // Copies just the base and the shared prefab. The other members take their initializers, so a
    // copy starts with no models or views, indices at -1 and the scroll threshold back at 5.
    MyUGUIReusableListView2(const MyUGUIReusableListView2& other)
        : platform::Component(other), _itemPrefab(other._itemPrefab) {}

private:
    MyUGUIReusableListItemView2* _Create();
    void _Give(MyUGUIReusableListItemView2* view, int index);
    float _Length(const MyUGUIReusableListItemView2* view) const;
    float _Ref() const;
    float _Top(const MyUGUIReusableListItemView2* view) const;
    float _Content() const;
    float _ContentSize() const;
    bool _IsShort() const;
    bool _IsVisible(const MyUGUIReusableListItemView2* view) const;
    void _FindHeadTail();
    bool _HandleScrolling();
    void _MoveHolder(float amount);
    void _MoveContent(float amount);
    void _ClampNormalized(bool atMostOne);
    // Static and given a handle instead of using this, so the list can be looked up again after a
    // wait. The callback is taken by value because the caller's own may be gone by then.
    static platform::Routine _DoMove(platform::Handle<MyUGUIReusableListView2> self, int target, float speed,
                                     MoveCallback onCompleteCallback);

    float _minScrollOffsetToCheck = 5;
    platform::Handle<platform::ScrollRect> _scrollRect;
    platform::Handle<platform::RectTransform> _contentParentRectTransform;
    platform::Handle<platform::RectTransform> _contentRectTransform;
    std::vector<platform::Handle<MyUGUIReusableListItemView2>> _contentItemViews;
    // Raw pointers, unlike the handles above, cannot tell that a view was destroyed.
    std::vector<MyUGUIReusableListItemView2*> _contentDisplayItemViews;
    std::vector<std::any> _contentModels;
    EStartPosition _startPosition = EStartPosition::Head;
    platform::Vector2 _viewportSize{};
    platform::Vector2 _contentLastPosition{};
    float _contentItemReloadHeadPosition = 0;
    float _contentItemReloadTailPosition = 0;
    int _contentItemHeadIndex = -1;
    int _contentItemTailIndex = -1;
    int _contentHeadDisplayedIndex = -1;
    int _contentTailDisplayedIndex = -1;
    int _modelQuantity = 0;
    int _newInsertItem = -1;
    int _newAddItem = -1;
    // Model index a move is heading for, or -1 when idle.
    int _targetModelIndex = -1;
    bool _isHorizontalMode = false;
};
