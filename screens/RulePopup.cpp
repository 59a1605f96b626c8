/*
 * Finds the popup's buttons, index label and rule pages by path at init, then shows one page at a
 * time by switching the board's children on and off. Entering connects the taps and returns to the
 * first page. The paging handlers work out a wrapped index and pass it to _SetIndex, which keeps
 * pages and label in step.
 */
#include "screens/RulePopup.h"

#include <memory>

#include "foundation/MyUtilitiesLookup.h"
#include "platform/Log.h"
#include "screens/ScreenClicks.h"

RulePopup::RulePopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

void RulePopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    platform::GameObject* root = GameObject();
    // A missing object or component gives a null handle, which ListenClicks skips, so a layout may
    // leave a button out.
    auto button = [root](const char* path) {
        platform::GameObject* go = MyUtilities::FindObject(root, path);
        return platform::Handle<MyUGUIButton>(go ? go->GetComponent<MyUGUIButton>() : nullptr);
    };
    _buttonClose = button("Container/ButtonClose");
    _buttonPrevious = button("Container/ButtonPrevious");
    _buttonNext = button("Container/ButtonNext");
    if (platform::GameObject* go = MyUtilities::FindObject(root, "Container/Index/Text"))
        _textIndex = go->GetComponent<platform::Text>();
    // Cleared first, so a repeated init does not list the same pages twice.
    _gameObjectRules.clear();
    if (platform::GameObject* board = MyUtilities::FindObject(root, "Container/Background/Board")) {
        // Each direct child of the board becomes a page, so anything else placed there would be
        // counted and paged through too.
        for (platform::Transform* child : board->GetTransform()->Children())
            _gameObjectRules.emplace_back(child->GetGameObject());
    }
    if (_gameObjectRules.empty())
        platform::Log::Error("[RulePopup] OnUGUIInit(): the layout \"" + PrefabName() + "\" has no rule page.");
}

void RulePopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    // Connected on each entry because the exit drops the listeners.
    ListenClicks(*this, {{_buttonClose.Get(), &RulePopup::_OnClickClose},
                         {_buttonPrevious.Get(), &RulePopup::_OnClickPrevious},
                         {_buttonNext.Get(), &RulePopup::_OnClickNext}});
    _SetIndex(0);
}

bool RulePopup::OnUGUIVisible() { return MyUGUIPopup::OnUGUIVisible(); }

void RulePopup::OnUGUIUpdate(float) {}

void RulePopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();  // drops the buttons' listeners
}

bool RulePopup::OnUGUIInvisible() {
    const bool done = MyUGUIPopup::OnUGUIInvisible();
    // Waits for the base class to report the end of hiding. The callback is kept, so a later
    // showing runs it again unless SetCallback replaces it.
    if (done && _onClickCloseCallback) _onClickCloseCallback();
    return done;
}

void RulePopup::OnUGUIBackKey() { Hide(); }

void RulePopup::_OnClickClose(platform::PointerEventData&) { Hide(); }

void RulePopup::_OnClickPrevious(platform::PointerEventData&) {
    const int count = PageCount();
    if (count == 0) return;
    // Wraps backwards: with 3 pages, index 0 goes to 2.
    _SetIndex(_index - 1 < 0 ? count - 1 : _index - 1);
}

void RulePopup::_OnClickNext(platform::PointerEventData&) {
    const int count = PageCount();
    // Also keeps the modulo below from dividing by zero.
    if (count == 0) return;
    _SetIndex((_index + 1) % count);
}

std::string RulePopup::IndexText() const {
    return std::to_string(_index + 1) + "/" + std::to_string(PageCount());
}

// The index is not range-checked: one outside the list would hide the pages, so callers wrap it
// first.
void RulePopup::_SetIndex(int index) {
    _index = index;
    for (int i = 0; i < PageCount(); ++i) {
        if (platform::GameObject* page = _gameObjectRules[static_cast<std::size_t>(i)].Get()) page->SetActive(i == index);
    }
    if (platform::Text* text = _textIndex.Get()) text->SetText(IndexText());
}
