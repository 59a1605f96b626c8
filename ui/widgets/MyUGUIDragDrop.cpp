/*
 * Adds open and close callbacks to the dropdown and lets objects be dragged and dropped into
 * slots. OnBeginDrag records the dragged object and its original place, OnDrag moves it with the
 * pointer, and OnEndDrag puts it back unless it now has another parent. The two sides meet in
 * MyUGUIDragHandler::Item(): OnDrop reads it and reparents the object, so a drop has to arrive
 * before OnEndDrag clears the item. That change of parent is also what tells the drag handler to
 * leave the object where it is.
 */
#include "ui/widgets/MyUGUIDragDrop.h"

#include "platform/Application.h"

// ---------------------------------------------------------------- dropdown

platform::GameObject* MyUGUIDropdown::CreateDropdownList(platform::GameObject* templateObject) {
    platform::GameObject* list = platform::Dropdown::CreateDropdownList(templateObject);
    // Runs over a copy, so a handler may add or remove handlers without upsetting the loop; such
    // changes count from the next opening.
    auto handlers = _onOpen;
    for (auto& handler : handlers)
        if (handler) handler();
    return list;
}

void MyUGUIDropdown::DestroyDropdownList(platform::GameObject* list) {
    // The list is handed to the base class before the callbacks run, so they must not rely on it
    // still being there.
    platform::Dropdown::DestroyDropdownList(list);
    auto handlers = _onClose;
    for (auto& handler : handlers)
        if (handler) handler();
}

// ---------------------------------------------------------------- drag

MyUGUIDragHandler::MyUGUIDragHandler(const MyUGUIDragHandler& other)
    : platform::Component(other),
      _rectTransformBoundary(other._rectTransformBoundary),
      _transformParentObjectForDragging(other._transformParentObjectForDragging),
      _isApplyTouchOffset(other._isApplyTouchOffset),
      _isResetPositionAfterDragging(other._isResetPositionAfterDragging),
      _isAlwaysRefindCanvas(other._isAlwaysRefindCanvas) {}

platform::RectTransform* MyUGUIDragHandler::RectTransform() {
    // Looked up on first use and again whenever the handle has become empty; the result can still
    // be null, which callers check.
    if (!_rectTransform) _rectTransform = platform::GetRectTransform(GetGameObject());
    return _rectTransform.Get();
}

MyUGUIDragHandler::MyPointerEvent& MyUGUIDragHandler::OnEventPointerBeginDrag() {
    if (!_onEventPointerBeginDrag) _onEventPointerBeginDrag = std::make_unique<MyPointerEvent>();
    return *_onEventPointerBeginDrag;
}

MyUGUIDragHandler::MyPointerEvent& MyUGUIDragHandler::OnEventPointerEndDrag() {
    if (!_onEventPointerEndDrag) _onEventPointerEndDrag = std::make_unique<MyPointerEvent>();
    return *_onEventPointerEndDrag;
}

platform::Vector3 MyUGUIDragHandler::_PointToWorld(platform::Vector2 screenPoint) const {
    platform::Canvas* canvas = _canvas.Get();
    // With no canvas found, screen coordinates serve as world coordinates.
    if (canvas == nullptr) return {screenPoint.x, screenPoint.y, 0};
    platform::Camera* camera = canvas->EffectiveCamera();
    if (camera != nullptr) return camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, -canvas->planeDistance});
    // An overlay canvas has no camera: its own conversion serves.
    return canvas->ScreenToWorld(screenPoint);
}

void MyUGUIDragHandler::OnBeginDrag(platform::PointerEventData& data) {
    _item = GetGameObject();
    if (!_canvas || !_canvasScaler || _isAlwaysRefindCanvas) {
        // The search starts at the parent, so a canvas on the dragged object itself is not
        // considered. It stops at the nearest canvas and takes the scaler from that same object.
        for (platform::Transform* t = GetTransform()->Parent(); t != nullptr && !_canvas; t = t->Parent()) {
            _canvas = t->GetGameObject()->GetComponent<platform::Canvas>();
            _canvasScaler = t->GetGameObject()->GetComponent<platform::CanvasScaler>();
        }
    }
    // Stays at 1 unless the scaler follows the screen size. A 1920 by 1080 screen with a 960 by
    // 540 reference gives 2 and 2, which OnDrag uses to scale rect sizes. The tests for positive
    // values prevent a division by zero.
    _screenCanvasRatio = {1, 1};
    if (platform::CanvasScaler* scaler = _canvasScaler.Get();
        scaler && scaler->uiScaleMode == platform::CanvasScaler::ScaleMode::ScaleWithScreenSize &&
        scaler->referenceResolution.x > 0 && scaler->referenceResolution.y > 0)
        _screenCanvasRatio = {static_cast<float>(platform::Screen::Width()) / scaler->referenceResolution.x,
                              static_cast<float>(platform::Screen::Height()) / scaler->referenceResolution.y};
    if (!_canvasGroup) _canvasGroup = GetComponent<platform::CanvasGroup>();
    // Lets raycasts pass through the dragged object to the slot beneath it; OnEndDrag and Cancel
    // switch it back on.
    if (platform::CanvasGroup* group = _canvasGroup.Get()) group->blocksRaycasts = false;
    // Handlers run before the original place is saved, so a handler that moves or reparents the
    // object also changes what _PutBack restores.
    if (_onEventPointerBeginDrag) _onEventPointerBeginDrag->Invoke(data);
    platform::Transform* t = GetTransform();
    _transformOriginalParent = t->Parent();
    _originalPosition = t->Position();
    _originalScale = t->LocalScale();
    if (platform::RectTransform* rt = RectTransform()) _originalSizeDelta = rt->SizeDelta();
    _originalIndex = t->GetSiblingIndex();
    const platform::Vector3 grab = _PointToWorld(data.position);
    // Remembers where the object was grabbed: an object at (100, 50) touched at (110, 45) gives
    // (-10, 5), which OnDrag adds to each pointer position.
    _touchOffsetDistance = {_originalPosition.x - grab.x, _originalPosition.y - grab.y, 0};
    // Comes last, so that the parent, index, scale and size saved above describe the original
    // place and not the dragging parent.
    if (platform::Transform* parent = _transformParentObjectForDragging.Get()) t->SetParent(parent, true);
}

void MyUGUIDragHandler::OnDrag(platform::PointerEventData& data) {
    _isDragging = true;
    platform::Transform* t = GetTransform();
    const platform::Vector3 point = _PointToWorld(data.position);
    platform::Vector3 p{point.x, point.y, 0};
    // Without the offset the object's position jumps to the pointer.
    if (_isApplyTouchOffset) p = {p.x + _touchOffsetDistance.x, p.y + _touchOffsetDistance.y, 0};
    if (platform::RectTransform* boundary = _rectTransformBoundary.Get()) {
        platform::RectTransform* own = RectTransform();
        // Half sizes, because both positions are treated as the centres of their rectangles. A 100
        // wide object in a 400 wide boundary centred on 0, at ratio 1, can move from -150 to 150.
        const float hw = own ? own->GetRect().width * _screenCanvasRatio.x * 0.5f : 0;
        const float hh = own ? own->GetRect().height * _screenCanvasRatio.y * 0.5f : 0;
        const float bw = boundary->GetRect().width * _screenCanvasRatio.x * 0.5f;
        const float bh = boundary->GetRect().height * _screenCanvasRatio.y * 0.5f;
        const platform::Vector3 b = boundary->Position();
        // Stays defined when the object is larger than the boundary and lo exceeds hi, a case in
        // which std::clamp is undefined.
        auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
        p.x = clamp(p.x, b.x - bw + hw, b.x + bw - hw);
        p.y = clamp(p.y, b.y - bh + hh, b.y + bh - hh);
    }
    // Only x and y follow the pointer; the depth is kept.
    p.z = t->Position().z;
    t->SetPosition(p);
}

void MyUGUIDragHandler::_PutBack() {
    platform::Transform* t = GetTransform();
    platform::Transform* parent = t->Parent();
    platform::Transform* original = _transformOriginalParent.Get();
    // A parent that is neither the original nor the dragging one means that something, such as a
    // drop handler, has taken the object, so nothing is restored.
    if (parent != original && parent != _transformParentObjectForDragging.Get()) return;
    if (original) t->SetParent(original, false);
    // Must follow the change of parent, since the index counts among that parent's children.
    t->SetSiblingIndex(_originalIndex);
    // Position is restored only on request, while scale and size below are restored either way.
    if (_isResetPositionAfterDragging) t->SetPosition(_originalPosition);
    t->SetLocalScale(_originalScale);
    if (platform::RectTransform* rt = RectTransform()) rt->SetSizeDelta(_originalSizeDelta);
}

void MyUGUIDragHandler::OnEndDrag(platform::PointerEventData& data) {
    // The item is cleared and the object put back before the event is raised, so end-drag handlers
    // find no current item and see the object in its final place.
    _item.Reset();
    _isDragging = false;
    if (platform::CanvasGroup* group = _canvasGroup.Get()) group->blocksRaycasts = true;
    _PutBack();
    if (_onEventPointerEndDrag) _onEventPointerEndDrag->Invoke(data);
}

// Restores the object without raising the end-drag event, and does nothing when no item is being
// dragged.
void MyUGUIDragHandler::Cancel() {
    if (!_item) return;
    if (!_canvasGroup) _canvasGroup = GetComponent<platform::CanvasGroup>();
    if (platform::CanvasGroup* group = _canvasGroup.Get()) group->blocksRaycasts = true;
    _PutBack();
}

// ---------------------------------------------------------------- drop

platform::GameObject* MyUGUIDropHandler::Item() {
    platform::GameObject* item = _gameObjectItem.Get();
    // A slot owns its item only as long as the item is its direct child. Once it has been moved
    // elsewhere the slot forgets it here and counts as empty again.
    if (item != nullptr && item->GetTransform()->Parent() != GetTransform()) {
        _gameObjectItem.Reset();
        item = nullptr;
    }
    return item;
}

MyUGUIDropHandler::MyPointerEvent& MyUGUIDropHandler::OnEventPointerDrop() {
    if (!_onEventPointerDrop) _onEventPointerDrop = std::make_unique<MyPointerEvent>();
    return *_onEventPointerDrop;
}

void MyUGUIDropHandler::OnDrop(platform::PointerEventData& data) {
    // An occupied slot refuses the drop and raises no event.
    if (Item() != nullptr) return;
    // A disabled slot takes nothing, yet the event below is still raised.
    if (_isEnable) {
        // A drop from something that is not a drag handler brings no item to take.
        if (platform::GameObject* item = MyUGUIDragHandler::Item()) {
            _gameObjectItem = item;
            item->GetTransform()->SetParent(GetTransform(), true);
            item->GetTransform()->SetLocalPosition({0, 0, 0});
            if (_isAutoFitSize) {
                auto* own = platform::GetRectTransform(GetGameObject());
                auto* rt = platform::GetRectTransform(item);
                if (own && rt) {
                    const platform::Rect target = own->GetRect();
                    const platform::Rect size = rt->GetRect();
                    const platform::Vector2 delta = rt->SizeDelta();
                    // The size delta is relative to the anchors, so the missing difference is
                    // added instead of setting the target size outright. A stretched item with
                    // delta -20 and width 180, in a slot 200 wide, gets delta 0.
                    rt->SetSizeDelta({delta.x + target.width - size.width, delta.y + target.height - size.height});
                }
            }
        }
    }
    // Also raised when no item was taken, so handlers should check Item() before using it.
    if (_onEventPointerDrop) _onEventPointerDrop->Invoke(data);
}
