// Recycling lists: a list (or grid) of equally sized items in a scroll
// rectangle that makes only enough item views for the visible area plus two
// lines and moves the view leaving one end to the other end.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/Template.h"

// Base of the views in the fixed-size list. It remembers which item it stands for, and a subclass
// draws that item.
class MyUGUIReusableListItemView : public platform::Component {
public:
    int Index() const { return _index; }
    const std::any& Model() const { return _model; }
    // Only stores the values; drawing waits for OnReload.
    void SetData(int index, std::any model) {
        _index = index;
        _model = std::move(model);
    }
    // Runs again on the same object when it is given another item, so it has to overwrite whatever
    // the previous item left behind.
    virtual void OnReload() = 0;

protected:
    MyUGUIReusableListItemView() = default;
    MyUGUIReusableListItemView(const MyUGUIReusableListItemView& other) : platform::Component(other) {}

    int _index = 0;
    std::any _model;
};

// The item view of the variable-size list: it may change its own size in OnReload.
class MyUGUIReusableListItemView2 : public platform::Component {
public:
    int Index() const { return _index; }
    const std::any& Model() const { return _model; }
    platform::Vector2 SizeDelta() const;
    void SetSizeDelta(platform::Vector2 size);
    void SetData(int index, std::any model);
    // The list measures the view after this call, so a new size has to be set before it returns.
    virtual void OnReload() = 0;

protected:
    MyUGUIReusableListItemView2() = default;
    MyUGUIReusableListItemView2(const MyUGUIReusableListItemView2& other) : platform::Component(other) {}

    int _index = 0;
    std::any _model;
    // Found on first use. The copy constructor leaves it empty, so a copy looks up its own
    // rectangle.
    platform::Handle<platform::RectTransform> _rectTransform;
};

// Items share one size, so an index alone determines a position. Call Initialize, SetModels and
// then Reload.
class MyUGUIReusableListView : public platform::Component {
    QM_COMPONENT(MyUGUIReusableListView)
public:
    MyUGUIReusableListView() = default;

    // The item view template; it carries a MyUGUIReusableListItemView.
    std::shared_ptr<const platform::Template> _itemPrefab;
    // Size plus spacing is the step from one item to the next on both axes.
    platform::Vector2 _itemSize{100, 100};
    platform::Vector2 _itemSpacing{0, 0};
    // Items side by side across the scroll direction: columns when scrolling vertically, rows when
    // horizontally.
    int _itemFixedLine = 1;

    void Initialize(platform::Vector2 itemSize, platform::Vector2 itemSpacing, int itemFixedLine);
    void Initialize();
    void SetModels(std::vector<std::any> itemModels);
    // The quantity is separate from the number of models; an item without a model gets an empty
    // one.
    void Reload(int itemQuantity, bool isTryToKeepItemsPosition = true);

    int Quantity() const { return _contentItemQuantity; }
    const std::vector<platform::Handle<MyUGUIReusableListItemView>>& ItemViews() const { return _contentItemViews; }
    const std::vector<std::any>& Models() const { return _contentModels; }
    bool IsInitialized() const { return _isInitialized; }
    int PoolSize() const { return _contentRealItemQuantity; }
    int DisplayQuantity() const { return _contentRealDisplayItemQuantity; }
    int HeadIndex() const { return _contentHeadIndex; }
    int TailIndex() const { return _contentTailIndex; }

    void _OnScrollList(platform::Vector2 positon);
    // The default index redraws the item without giving it new data.
    void _ReloadItem(MyUGUIReusableListItemView* item, int realIndex = -1);

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;

protected:
    // Copies the settings only. Views, models and scroll state start empty, so a copy needs its
    // own Initialize.
    MyUGUIReusableListView(const MyUGUIReusableListView& other);

private:
    void _Error(const std::string& text) const;
    float _AxisLength(const platform::RectTransform* rt) const;
    float _ItemLength() const;
    void _Place(platform::RectTransform* view, int index) const;
    platform::Vector3 _CanvasPosition(const platform::RectTransform* view) const;
    void _SizeContent(float length);
    void _MoveToStart(int quantity, float length);
    void _KeepPosition(int quantity, float length);
    void _MoveToEnd(int quantity, float length);
    void _ScrollVertical();
    void _ScrollHorizontal();
    bool _IsOutsideViewport(const platform::RectTransform* view) const;
    void _RecycleTowardsEnd();
    void _RecycleTowardsStart();
    platform::RectTransform* _Slot(int slot) const;

    // Items that fit on display, without the two spare lines.
    int _contentRealDisplayItemQuantity = 0;
    // Number of slots in the pool, spare lines included.
    int _contentRealItemQuantity = 0;
    // Slots of the first and last item in the window; the tail slot can be the lower number once
    // the ring has turned.
    int _contentRealHeadIndex = 0;
    int _contentRealTailIndex = 0;
    int _contentItemQuantity = 0;
    // Item indexes at the two ends of the window, moved in step with the slots.
    int _contentHeadIndex = 0;
    int _contentTailIndex = 0;
    platform::Handle<platform::Transform> _canvas;
    platform::Handle<platform::ScrollRect> _scrollRect;
    platform::Handle<platform::RectTransform> _contentParent;
    platform::Handle<platform::RectTransform> _content;
    platform::Handle<platform::RectTransform> _contentHeadItem;
    // Marker views for horizontal scrolling, set by Initialize and not moved on when views are
    // recycled.
    platform::Handle<platform::RectTransform> _contentNextHeadItem;
    platform::Handle<platform::RectTransform> _contentPrevTailItem;
    platform::Handle<platform::RectTransform> _contentTailItem;
    // World position of the content at the last scroll event, for telling the direction.
    platform::Vector2 _contentLastPosition{};
    // Not a point but two limits in canvas space: x for the head, y for the tail.
    platform::Vector2 _contentZone{};
    // Ordered by slot, not by item index; entries may be empty.
    std::vector<platform::Handle<MyUGUIReusableListItemView>> _contentItemViews;
    std::vector<std::any> _contentModels;
    bool _isHorizontalMode = false;
    bool _isInitialized = false;
};
