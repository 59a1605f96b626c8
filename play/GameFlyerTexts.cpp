/*
 * Runs a ring of reusable floating texts. Deserialize or SetParts fills the slots and the two end
 * points, and OnCloned points them at the clone's own objects. Play takes the slot at _curIndex,
 * stops what still runs there and starts two animations, a rise and a scale-and-fade sequence,
 * kept at the same index in _rises and _sequences so that a later Play or Reset can kill both.
 */
#include "play/GameFlyerTexts.h"

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/TweenShortcuts.h"

#include <nlohmann/json.hpp>

using platform::Vector3;

void GameFlyerTexts::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx, const char* textsKey,
                                 const char* beginKey, const char* endKey) {
    if (f.is_object() && f.contains(textsKey) && f[textsKey].is_array()) {
        const auto& list = f[textsKey];
        // Sized first: each ref keeps the address of its slot until it resolves.
        _texts.assign(list.size(), nullptr);
        for (std::size_t i = 0; i < list.size(); ++i) ctx.Ref(list[i], _texts[i]);
    }
    ctx.Ref(f, beginKey, _begin);
    ctx.Ref(f, endKey, _end);
}

void GameFlyerTexts::OnCloned(platform::CloneMap& map) {
    for (auto& t : _texts) map.Remap(t);
    map.Remap(_begin);
    map.Remap(_end);
    // The copied pointers refer to the source's animations, so they are dropped without Kill,
    // which would stop the source's texts.
    _sequences.clear();
    _rises.clear();
}

void GameFlyerTexts::SetParts(std::vector<platform::Text*> texts, platform::Transform* begin,
                              platform::Transform* end) {
    _texts.clear();
    for (auto* t : texts) _texts.emplace_back(t);
    _begin = begin;
    _end = end;
}

void GameFlyerTexts::Reset() {
    // One bound serves both lists because they are always resized together.
    for (std::size_t i = 0; i < _sequences.size(); ++i) {
        if (_sequences[i]) _sequences[i]->Kill();
        if (_rises[i]) _rises[i]->Kill();
    }
    for (auto& t : _texts)
        if (auto* text = t.Get()) text->GetGameObject()->SetActive(false);
    _sequences.assign(_texts.size(), nullptr);
    _rises.assign(_texts.size(), nullptr);
}

bool GameFlyerTexts::IsSlotAnimating(std::size_t i) const {
    return i < _sequences.size() && _sequences[i] && _sequences[i]->IsActive();
}

void GameFlyerTexts::Play(const std::string& content) {
    if (_texts.empty()) return;
    if (_sequences.size() != _texts.size()) {
        _sequences.resize(_texts.size());
        _rises.resize(_texts.size());
    }
    // The remainder also covers a list that shrank, since SetParts leaves _curIndex alone: index 4
    // with 3 texts gives slot 1, then 2 next.
    const std::size_t slot = static_cast<std::size_t>(_curIndex) % _texts.size();
    _curIndex = static_cast<int>((slot + 1) % _texts.size());
    platform::Text* text = _texts[slot].Get();
    // The index has already moved on, so a slot whose text is gone costs one message and does not
    // block the ring.
    if (text == nullptr) return;
    if (_sequences[slot] && _sequences[slot]->IsActive()) _sequences[slot]->Kill();
    if (_rises[slot] && _rises[slot]->IsActive()) _rises[slot]->Kill();

    platform::GameObject* go = text->GetGameObject();
    platform::Transform* tr = go->GetTransform();
    go->SetActive(true);
    text->SetText(content);
    tr->SetLocalScale(Vector3{0, 0, 0});
    if (auto* begin = _begin.Get()) tr->SetPosition(begin->Position());
    float endY = tr->LocalPosition().y;
    if (auto* end = _end.Get()) {
        Vector3 endWorld = end->Position();
        // LocalMoveY works in the parent's space, so the world end point is converted first;
        // without a parent the two are the same.
        endY = tr->Parent() ? tr->Parent()->InverseTransformPoint(endWorld).y : endWorld.y;
    }
    auto rise = platform::Tweens::LocalMoveY(tr, endY, 1.0f);
    rise->SetEase(platform::Ease::OutQuad);
    _rises[slot] = rise;

    auto* group = go->GetComponent<platform::CanvasGroup>();
    if (group) group->alpha = 0;
    auto seq = platform::Tweens::NewSequence();
    seq->Append(platform::Tweens::Scale(tr, 1.0f, 0.3f));
    if (group) {
        seq->Join(platform::Tweens::Fade(group, 1.0f, 0.3f));
        seq->AppendInterval(0.5f);
        seq->Append(platform::Tweens::Fade(group, 0.0f, 0.3f));
    } else {
        // 0.8 s replaces the 0.5 s hold and 0.3 s fade, so the text hides after 1.1 s either way,
        // just after the 1 s rise ends.
        seq->AppendInterval(0.8f);
    }
    platform::Handle<platform::GameObject> handle(go);
    seq->AppendCallback([handle] {
        if (auto* g = handle.Get()) g->SetActive(false);
    });
    _sequences[slot] = seq;
}
