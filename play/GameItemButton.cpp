/*
 * Drives an item button whose whole state is one number in the profile: below zero the item is
 * locked, zero means unlocked but paid for with stars at each use, and above zero is a stock to
 * use up. Unlock and Use change the profile and report success, but do not update the labels;
 * Refresh does that and also ends both effects. The suggest effect toggles a child object, while
 * the waiting effect tweens the button's own transform and canvas group.
 */
#include "play/GameItemButton.h"

#include <string>

#include <nlohmann/json.hpp>

#include "content/MyLocalizationManager.h"
#include "content/MyResourceManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TweenShortcuts.h"
#include "ui/MyUGUIManager.h"
#include "ui/widgets/MyUGUIButton.h"

using platform::Vector3;

namespace {

// Accepts an index from 0 to 5 or a name, where a name's place in kNames is its enum value:
// "Search" gives 2. On failure `out` is untouched, so the caller's old value stands.
bool ItemTypeFromJson(const nlohmann::json& v, EGameItemType& out) {
    static const char* const kNames[] = {"Star", "Shuffle", "Search", "ExtraTime", "DestroyBomb", "Rocket"};
    if (v.is_number_integer()) {
        const int i = v.get<int>();
        if (i < 0 || i > 5) return false;
        out = static_cast<EGameItemType>(i);
        return true;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        for (int i = 0; i < 6; ++i)
            if (s == kNames[i]) {
                out = static_cast<EGameItemType>(i);
                return true;
            }
    }
    return false;
}

// A missing or non-array key leaves `out` as it was. The vector gets its full size before any Ref
// call, because growing it later would move slots whose addresses were handed out.
template <class T>
void RefList(const nlohmann::json& f, const char* key, platform::TemplateContext& ctx,
             std::vector<platform::Handle<T>>& out) {
    if (!f.is_object() || !f.contains(key) || !f[key].is_array()) return;
    out.assign(f[key].size(), nullptr);
    for (std::size_t i = 0; i < out.size(); ++i) ctx.Ref(f[key][i], out[i]);
}

}  // namespace

void GameItemButton::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    RefList(f, "_imageGrayscales", ctx, _imageGrayscales);
    RefList(f, "_textGrayscales", ctx, _textGrayscales);
    ctx.Ref(f, "_gameObjectSuggest", _gameObjectSuggest);
    ctx.Ref(f, "_buttonMain", _buttonMain);
    ctx.Ref(f, "_gameObjectLocked", _gameObjectLocked);
    ctx.Ref(f, "_textUnlockStar", _textUnlockStar);
    ctx.Ref(f, "_gameObjectUseQuantity", _gameObjectUseQuantity);
    ctx.Ref(f, "_textQuantity", _textQuantity);
    ctx.Ref(f, "_gameObjectUseStar", _gameObjectUseStar);
    ctx.Ref(f, "_textUseStar", _textUseStar);
    // A layout without "_type" keeps the current type silently; only a value that cannot be read
    // is logged.
    if (f.is_object() && f.contains("_type") && !ItemTypeFromJson(f["_type"], _type))
        platform::Log::Error("GameItemButton: unknown item type in the layout; keeping " +
                             std::to_string(static_cast<int>(_type)));
}

void GameItemButton::OnCloned(platform::CloneMap& map) {
    for (auto& h : _imageGrayscales) map.Remap(h);
    for (auto& h : _textGrayscales) map.Remap(h);
    map.Remap(_gameObjectSuggest);
    map.Remap(_buttonMain);
    map.Remap(_gameObjectLocked);
    map.Remap(_textUnlockStar);
    map.Remap(_gameObjectUseQuantity);
    map.Remap(_textQuantity);
    map.Remap(_gameObjectUseStar);
    map.Remap(_textUseStar);
}

int GameItemButton::Quantity() const { return ProfileManager::Instance().GetItem(_type); }

int GameItemButton::UnlockStar() const { return DataManager::Instance().GetItemUnlockStar(_type); }

// The star price depends on the player's level in the current game mode, so it is looked up at
// each call and not kept.
int GameItemButton::UseStar() const {
    DataManager& data = DataManager::Instance();
    return data.GetItemStar(_type, ProfileManager::Instance().GetLevel(data.GameMode()));
}

bool GameItemButton::IsSuggesting() const {
    auto* go = _gameObjectSuggest.Get();
    return go != nullptr && go->ActiveSelf();
}

// Exactly one of the three panels is shown: a count of -1 shows the locked one, 0 the star price,
// 3 the quantity. The texts are set whichever panel is visible.
void GameItemButton::Refresh() {
    const int count = ProfileManager::Instance().GetItem(_type);
    if (auto* go = _gameObjectLocked.Get()) go->SetActive(count < 0);
    if (auto* t = _textUnlockStar.Get()) t->SetText(std::to_string(UnlockStar()));
    if (auto* go = _gameObjectUseQuantity.Get()) go->SetActive(count > 0);
    if (auto* t = _textQuantity.Get()) t->SetText(std::to_string(count));
    if (auto* go = _gameObjectUseStar.Get()) go->SetActive(count == 0);
    if (auto* t = _textUseStar.Get()) t->SetText(std::to_string(UseStar()));
    StopSuggestEffect();
    StopWaitingEffect();
}

// Without a localization manager the key itself is the message, and without a screen manager the
// message goes to the log.
void GameItemButton::_ShowNotEnoughStar() {
    std::string text = "NOT_ENOGUH_STAR";
    if (auto* l10n = MyLocalizationManager::Instance()) text = l10n->LoadKey("NOT_ENOGUH_STAR");
    if (auto* ui = MyUGUIManager::Instance())
        ui->ShowFlyingMessage(text, MyUGUIFlyingMessage::EType::LongFlyFromMid);
    else
        platform::Log::Warning("GameItemButton: no screen manager for the message " + text);
}

// Returns false both when the item is already unlocked and when the stars fall short; only the
// second case shows a message. With 7 stars and a price of 5, 2 stars remain.
bool GameItemButton::Unlock() {
    StopSuggestEffect();
    if (IsUnlocked()) return false;
    ProfileManager& profile = ProfileManager::Instance();
    const int price = UnlockStar();
    if (profile.Star() < price) {
        _ShowNotEnoughStar();
        return false;
    }
    profile.SetStar(profile.Star() - price);
    // Zero marks the item as unlocked with no stock, so the next use is paid in stars unless items
    // are added.
    profile.SetItem(_type, 0);
    // The parent is shaken, not the button, so StopWaitingEffect, which Refresh calls and which
    // kills tweens on the button's own transform, does not cut the shake short.
    if (platform::Transform* parent = GetTransform()->Parent()) {
        platform::Tweens::Kill(parent);
        platform::Tweens::ShakeRotation(parent, 0.5f, 90.0f, 10, true);
    }
    return true;
}

bool GameItemButton::Use() {
    StopSuggestEffect();
    if (!IsUnlocked()) return false;
    ProfileManager& profile = ProfileManager::Instance();
    const int quantity = Quantity();
    // Stock goes before stars: with 2 items left, one is taken and the stars stay as they are.
    if (quantity > 0) {
        profile.SetItem(_type, quantity - 1);
        return true;
    }
    const int price = UseStar();
    if (profile.Star() >= price) {
        profile.SetStar(profile.Star() - price);
        return true;
    }
    _ShowNotEnoughStar();
    return false;
}

void GameItemButton::PlaySuggestEffect() {
    auto* go = _gameObjectSuggest.Get();
    if (go == nullptr) return;
    go->SetActive(true);
    // The delayed call can outlive the button, so it holds a handle that is checked when the time
    // is up.
    platform::Handle<platform::GameObject> handle(go);
    MyCoroutiner::ExecuteAfterDelayTime(SUGGEST_TIME, [handle] {
        if (auto* g = handle.Get()) g->SetActive(false);
    });
}

void GameItemButton::StopSuggestEffect() {
    if (auto* go = _gameObjectSuggest.Get()) go->SetActive(false);
}

void GameItemButton::PlayWaitingEffect() {
    platform::Transform* tr = GetTransform();
    // Killing first keeps repeated calls from stacking endless tweens on one target.
    platform::Tweens::Kill(tr);
    // Loop count -1 repeats until killed. A full swing takes 1.6 s here and 1.2 s for the fade
    // below, so the two pulses drift against each other.
    platform::Tweens::Scale(tr, 0.8f, 0.8f)->SetLoops(-1, platform::LoopType::Yoyo);
    if (auto* group = GetGameObject()->GetComponent<platform::CanvasGroup>()) {
        platform::Tweens::Kill(group);
        platform::Tweens::Fade(group, 0.6f, 0.6f)->SetLoops(-1, platform::LoopType::Yoyo);
    }
}

void GameItemButton::StopWaitingEffect() {
    platform::Transform* tr = GetTransform();
    // The tween must end before the scale is reset, or its next step would overwrite the value.
    // The same holds for the alpha below.
    platform::Tweens::Kill(tr);
    tr->SetLocalScale(Vector3{1, 1, 1});
    if (auto* group = GetGameObject()->GetComponent<platform::CanvasGroup>()) {
        platform::Tweens::Kill(group);
        group->alpha = 1;
    }
}

void GameItemButton::SetEnable(bool isEnable) {
    if (auto* button = _buttonMain.Get()) {
        button->SetEnable(isEnable);
        button->SetGray(!isEnable);
    }
    // A null material takes the grayscale off again; when disabling, all images and texts share
    // one material.
    std::shared_ptr<platform::Material> material = isEnable ? nullptr : MyResourceManager::GetMaterialGrayscale();
    for (auto& h : _imageGrayscales)
        if (auto* image = h.Get()) image->SetMaterial(material);
    for (auto& h : _textGrayscales)
        if (auto* text = h.Get()) text->SetMaterial(material);
}
