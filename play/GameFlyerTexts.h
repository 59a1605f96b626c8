// The small set of floating "+N" texts of a top-bar counter: each change takes
// the next text in turn; a text still showing its previous change is stopped
// first (without completing) and reused.
#pragma once

#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Template.h"
#include "platform/Text.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

class GameFlyerTexts {
public:
    // Reads the texts (a JSON array of refs) and the two positions.
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx, const char* textsKey,
                     const char* beginKey, const char* endKey);
    void OnCloned(platform::CloneMap& map);
    void SetParts(std::vector<platform::Text*> texts, platform::Transform* begin, platform::Transform* end);

    // Hides every text and forgets the running animations (a fresh slot list).
    void Reset();
    // Shows `text` on the next slot: rises for 1 s, pops in over 0.3 s, holds
    // 0.5 s and fades over 0.3 s, then hides.
    void Play(const std::string& text);

    std::size_t Count() const { return _texts.size(); }
    int CurrentIndex() const { return _curIndex; }
    platform::Text* TextAt(std::size_t i) const { return i < _texts.size() ? _texts[i].Get() : nullptr; }
    bool IsSlotAnimating(std::size_t i) const;

private:
    std::vector<platform::Handle<platform::Text>> _texts;
    platform::Handle<platform::Transform> _begin;
    platform::Handle<platform::Transform> _end;
    std::vector<platform::SequencePtr> _sequences;
    std::vector<platform::TweenPtr> _rises;
    int _curIndex = 0;
};
