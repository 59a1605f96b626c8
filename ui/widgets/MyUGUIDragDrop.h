// The toolkit dropdown with open and close callbacks, and a drag-and-drop pair:
// a draggable object that goes back unless a drop target takes it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Dropdown.h"
#include "platform/EventSystem.h"
#include "platform/RectTransform.h"

// Declares three UI components. The dropdown stands alone and keeps two callback lists, one for
// opening and one for closing. The drag and drop handlers work as a pair: the dragged object is
// held in a static handle, so it can be asked for without knowing which handler started the drag,
// while a drop target has a handle of its own. Copy constructors are protected in all three
// classes, and the two defined here leave callbacks, events and the held item behind, so a clone
// starts without the listeners of its source.
class MyUGUIDropdown : public platform::Dropdown {
    QM_COMPONENT(MyUGUIDropdown)
public:
    using Callback = std::function<void()>;
    MyUGUIDropdown() = default;

    // Several handlers may be combined; they run in the order added.
    const std::vector<Callback>& OnOpen() const { return _onOpen; }
    // Replaces the whole list, including handlers added earlier through AddOnOpen(); an empty
    // vector removes them all.
    void SetOnOpen(std::vector<Callback> handlers) { _onOpen = std::move(handlers); }
    // An empty std::function is stored like any other, so pass one that can be called.
    void AddOnOpen(Callback handler) { _onOpen.push_back(std::move(handler)); }
    // The reference is to the live list: adding a handler while walking it can reallocate the
    // vector and invalidate the iterators.
    const std::vector<Callback>& OnClose() const { return _onClose; }
    void SetOnClose(std::vector<Callback> handlers) { _onClose = std::move(handlers); }
    void AddOnClose(Callback handler) { _onClose.push_back(std::move(handler)); }

protected:
    // Only the base part is copied, so both handler lists of a clone start empty.
    MyUGUIDropdown(const MyUGUIDropdown& other) : platform::Dropdown(other) {}
    platform::GameObject* CreateDropdownList(platform::GameObject* templateObject) override;
    void DestroyDropdownList(platform::GameObject* list) override;

private:
    std::vector<Callback> _onOpen;
    std::vector<Callback> _onClose;
};

class MyUGUIDragHandler : public platform::Component,
                          public platform::IBeginDragHandler,
                          public platform::IDragHandler,
                          public platform::IEndDragHandler {
    QM_COMPONENT(MyUGUIDragHandler)
public:
    class MyPointerEvent : public platform::UIEvent<platform::PointerEventData&> {};

    MyUGUIDragHandler() = default;

    // The object being dragged by any drag handler; none between drags.
    static platform::GameObject* Item() { return _item.Get(); }

    platform::RectTransform* Boundary() const { return _rectTransformBoundary.Get(); }
    // The boundary is optional as far as this class is concerned: the handle starts empty, and
    // Boundary() then returns null.
    void SetBoundary(platform::RectTransform* boundary) { _rectTransformBoundary = boundary; }
    platform::Transform* ParentOjectWhenDragging() const { return _transformParentObjectForDragging.Get(); }
    void SetParentOjectWhenDragging(platform::Transform* parent) { _transformParentObjectForDragging = parent; }
    bool IsApplyTouchOffset() const { return _isApplyTouchOffset; }
    void SetIsApplyTouchOffset(bool v) { _isApplyTouchOffset = v; }
    bool IsResetPositionAfterDragging() const { return _isResetPositionAfterDragging; }
    void SetIsResetPositionAfterDragging(bool v) { _isResetPositionAfterDragging = v; }
    bool IsAlwaysRefindCanvas() const { return _isAlwaysRefindCanvas; }
    void SetIsAlwaysRefindCanvas(bool v) { _isAlwaysRefindCanvas = v; }
    platform::RectTransform* RectTransform();
    bool IsDragging() const { return _isDragging; }
    // Changes the flag alone; the shared _item stays as it was, so the two can disagree after a
    // call from outside.
    void SetIsDragging(bool v) { _isDragging = v; }
    MyPointerEvent& OnEventPointerBeginDrag();
    MyPointerEvent& OnEventPointerEndDrag();

    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;
    void Cancel();

protected:
    // Written by hand because the two std::unique_ptr events rule out a defaulted copy.
    MyUGUIDragHandler(const MyUGUIDragHandler& other);

private:
    platform::Vector3 _PointToWorld(platform::Vector2 screenPoint) const;
    void _PutBack();

    // One handle for the whole program, not one per handler, so it can describe only one drag at a
    // time. Being inline, it needs no separate definition in a source file.
    static inline platform::Handle<platform::GameObject> _item;
    platform::Handle<platform::RectTransform> _rectTransformBoundary;
    platform::Handle<platform::Transform> _transformParentObjectForDragging;
    bool _isApplyTouchOffset = true;
    bool _isResetPositionAfterDragging = false;
    bool _isAlwaysRefindCanvas = false;
    platform::Handle<platform::Canvas> _canvas;
    platform::Handle<platform::CanvasScaler> _canvasScaler;
    platform::Handle<platform::CanvasGroup> _canvasGroup;
    platform::Handle<platform::RectTransform> _rectTransform;
    platform::Handle<platform::Transform> _transformOriginalParent;
    platform::Vector3 _originalPosition{};
    platform::Vector3 _originalScale{1, 1, 1};
    platform::Vector2 _originalSizeDelta{};
    platform::Vector3 _touchOffsetDistance{};
    platform::Vector2 _screenCanvasRatio{1, 1};
    bool _isDragging = false;
    int _originalIndex = 0;
    // Both events start as null pointers, while their accessors return references, so go through
    // the accessors and not the fields.
    std::unique_ptr<MyPointerEvent> _onEventPointerBeginDrag;
    std::unique_ptr<MyPointerEvent> _onEventPointerEndDrag;
};

class MyUGUIDropHandler : public platform::Component, public platform::IDropHandler {
    QM_COMPONENT(MyUGUIDropHandler)
public:
    // A separate type from the drag handler's event of the same name; the two share only their
    // base.
    class MyPointerEvent : public platform::UIEvent<platform::PointerEventData&> {};

    MyUGUIDropHandler() = default;

    // Unlike the drag handler's static Item(), this one belongs to a single target.
    platform::GameObject* Item();
    bool IsEnable() const { return _isEnable; }
    // Only the flag changes; an item already held stays in _gameObjectItem.
    void SetIsEnable(bool v) { _isEnable = v; }
    bool IsAutoFitSize() const { return _isAutoFitSize; }
    void SetIsAutoFitSize(bool v) { _isAutoFitSize = v; }
    MyPointerEvent& OnEventPointerDrop();

    void OnDrop(platform::PointerEventData& eventData) override;

protected:
    // Copies the two settings and omits the item, so two targets do not both claim one object
    // after cloning.
    MyUGUIDropHandler(const MyUGUIDropHandler& other)
        : platform::Component(other), _isEnable(other._isEnable), _isAutoFitSize(other._isAutoFitSize) {}

private:
    bool _isEnable = true;
    bool _isAutoFitSize = true;
    platform::Handle<platform::GameObject> _gameObjectItem;
    std::unique_ptr<MyPointerEvent> _onEventPointerDrop;
};
