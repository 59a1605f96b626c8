/*
 * Steps through the screens of the current engine scene and opens a popup, from buttons or keys.
 * Both routes end in the same Show and ShowPopup, which look the manager up on each call and do
 * nothing while there is none. Button listeners live from OnEnable to OnDisable, and Update
 * refreshes the position label by comparing the manager's current screen with the same id list
 * that Show uses.
 */
#include "toolkit/samples/MyUGUISampleNavigator.h"

#include <algorithm>
#include <string>

#include "platform/CanvasSystem.h"
#include "platform/InputState.h"
#include "platform/Json.h"
#include "platform/Template.h"
#include "ui/MyUGUIManager.h"

namespace {

// The ids of the current engine scene's screens, in configuration order.
std::vector<int> ScreenIds(const MyUGUIManager& manager) {
    std::vector<int> ids;
    // No current engine scene gives an empty list, which callers must handle before taking a
    // remainder by its size.
    if (const MyUGUIEngineSceneBase* engineScene = manager.CurrentEngineSceneBase())
        for (const auto& scene : engineScene->ListScene())
            if (scene) ids.push_back(scene->ID());
    return ids;
}

}  // namespace

// The listener list is left out on purpose: its ids belong to the source's subscriptions, and a
// copy holding them would remove those in its own OnDisable.
MyUGUISampleNavigator::MyUGUISampleNavigator(const MyUGUISampleNavigator& other)
    : Component(other), _buttonPrevious(other._buttonPrevious), _buttonNext(other._buttonNext),
      _buttonPopup(other._buttonPopup), _label(other._label), _popupID(other._popupID) {}

void MyUGUISampleNavigator::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    Component::Deserialize(fields, ctx);
    ctx.Ref(fields, "previous", _buttonPrevious);
    ctx.Ref(fields, "next", _buttonNext);
    ctx.Ref(fields, "popup", _buttonPopup);
    ctx.Ref(fields, "label", _label);
    _popupID = platform::json::Field<int>(fields, "popupID", _popupID);
}

void MyUGUISampleNavigator::OnCloned(platform::CloneMap& map) {
    // The copy constructor took the source's handles as they were; the clone map redirects them to
    // the matching cloned objects.
    map.Remap(_buttonPrevious);
    map.Remap(_buttonNext);
    map.Remap(_buttonPopup);
    map.Remap(_label);
}

void MyUGUISampleNavigator::OnEnable() {
    platform::Handle<MyUGUISampleNavigator> self(this);
    auto listen = [&](platform::Handle<MyUGUIButton>& button, void (*action)(MyUGUISampleNavigator&)) {
        if (MyUGUIButton* b = button.Get()) {
            // The listener captures a handle, not the raw pointer, so a click after the navigator
            // is gone finds null and is ignored.
            int id = b->OnEventPointerClick().AddListener([self, action](platform::PointerEventData&) {
                if (MyUGUISampleNavigator* n = self.Get()) action(*n);
            });
            _listeners.push_back({button, id});
        }
    };
    listen(_buttonPrevious, [](MyUGUISampleNavigator& n) { n.Show(-1); });
    listen(_buttonNext, [](MyUGUISampleNavigator& n) { n.Show(+1); });
    listen(_buttonPopup, [](MyUGUISampleNavigator& n) { n.ShowPopup(); });
}

void MyUGUISampleNavigator::OnDisable() {
    // Each entry remembers the button it was added to, so removal works even if the public handles
    // were reassigned meanwhile. Clearing keeps a later OnEnable from leaving stale ids behind.
    for (Listener& l : _listeners)
        if (MyUGUIButton* b = l.button.Get()) b->OnEventPointerClick().RemoveListener(l.id);
    _listeners.clear();
}

void MyUGUISampleNavigator::Show(int step) {
    MyUGUIManager* manager = MyUGUIManager::Instance();
    if (manager == nullptr) return;
    const std::vector<int> ids = ScreenIds(*manager);
    if (ids.empty()) return;
    const MyUGUIScene* current = manager->CurrentScene();
    auto at = current ? std::find(ids.begin(), ids.end(), static_cast<int>(current->ID())) : ids.end();
    const int n = static_cast<int>(ids.size());
    // A missing or unlisted current screen counts as index 0.
    const int index = at == ids.end() ? 0 : static_cast<int>(at - ids.begin());
    // The remainder of a negative number is negative in C++, hence the added n: with 10 screens,
    // index 0 and step -1 give -1, then 9, then 9; index 9 and step +1 give 0.
    const int next = ((index + step) % n + n) % n;
    manager->ShowScene(static_cast<ESceneID>(ids[static_cast<std::size_t>(next)]));
}

void MyUGUISampleNavigator::ShowPopup() {
    if (MyUGUIManager* manager = MyUGUIManager::Instance()) manager->ShowPopup(static_cast<EPopupID>(_popupID));
}

void MyUGUISampleNavigator::Update() {
    const platform::InputState& input = platform::UISystem::Current().Input();
    // Keys are handled before the label check, so they work in a layout without a label.
    if (input.GetKeyDown(platform::KeyCode::N)) Show(+1);
    if (input.GetKeyDown(platform::KeyCode::P)) Show(-1);
    if (input.GetKeyDown(platform::KeyCode::O)) ShowPopup();
    platform::Text* label = _label.Get();
    MyUGUIManager* manager = MyUGUIManager::Instance();
    if (label == nullptr || manager == nullptr) return;
    const std::vector<int> ids = ScreenIds(*manager);
    const MyUGUIScene* requested = manager->CurrentScene();
    auto at = requested ? std::find(ids.begin(), ids.end(), static_cast<int>(requested->ID())) : ids.end();
    // Index 2 of 10 reads "3 / 10"; a screen outside the list gives an empty label.
    const std::string text =
        at == ids.end() ? std::string() : std::to_string(at - ids.begin() + 1) + " / " + std::to_string(ids.size());
    // Writes only on a change, since this runs every frame.
    if (label->GetText() != text) label->SetText(text);
}
