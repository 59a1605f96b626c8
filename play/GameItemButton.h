// One item button of the bottom bar: shows the lock, the held count or the
// star price from the profile, unlocks and uses the item (paid in stars when
// none is held), and plays the suggestion mark and the Rocket's waiting pulse.
#pragma once

#include <vector>

#include "data/GameEnums.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Template.h"
#include "platform/Text.h"

class MyUGUIButton;

class GameItemButton : public platform::Component {
    QM_COMPONENT(GameItemButton)
public:
    static constexpr float SUGGEST_TIME = 7.0f;

    GameItemButton() = default;

    MyUGUIButton* Button() const { return _buttonMain.Get(); }
    EGameItemType Type() const { return _type; }
    // Changes only the stored type; nothing is redrawn here.
    void SetType(EGameItemType type) { _type = type; }
    int Quantity() const;
    // A negative quantity means locked, while zero is unlocked with none held: -1 gives false, 0
    // and 3 give true. Testing for more than zero would lock an item the player has merely run out
    // of.
    bool IsUnlocked() const { return Quantity() >= 0; }
    int UnlockStar() const;
    int UseStar() const;
    bool IsSuggesting() const;

    void Refresh();
    bool Unlock();
    bool Use();
    void PlaySuggestEffect();
    void StopSuggestEffect();
    void PlayWaitingEffect();
    void StopWaitingEffect();
    void SetEnable(bool isEnable);

    // The badge and text getters return null when the handle has no live target, so check the
    // result before using it.
    platform::GameObject* LockedBadge() const { return _gameObjectLocked.Get(); }
    platform::GameObject* QuantityBadge() const { return _gameObjectUseQuantity.Get(); }
    platform::GameObject* UseStarBadge() const { return _gameObjectUseStar.Get(); }
    platform::Text* TextUnlockStar() const { return _textUnlockStar.Get(); }
    platform::Text* TextQuantity() const { return _textQuantity.Get(); }
    platform::Text* TextUseStar() const { return _textUseStar.Get(); }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    // The copy constructor takes the handles over as they are, so a fresh copy still refers to the
    // source's objects; the clone map passed here is the means to find the copy's own. A new
    // handle field has to be considered here too.
    void OnCloned(platform::CloneMap& map) override;

protected:
    // Protected, so outside code cannot copy a button by value.
    GameItemButton(const GameItemButton& other) = default;

private:
    static void _ShowNotEnoughStar();

    std::vector<platform::Handle<platform::Image>> _imageGrayscales;
    std::vector<platform::Handle<platform::Text>> _textGrayscales;
    platform::Handle<platform::GameObject> _gameObjectSuggest;
    platform::Handle<MyUGUIButton> _buttonMain;
    platform::Handle<platform::GameObject> _gameObjectLocked;
    platform::Handle<platform::Text> _textUnlockStar;
    platform::Handle<platform::GameObject> _gameObjectUseQuantity;
    platform::Handle<platform::Text> _textQuantity;
    platform::Handle<platform::GameObject> _gameObjectUseStar;
    platform::Handle<platform::Text> _textUseStar;
    // A button whose type is never set counts as Shuffle.
    EGameItemType _type = EGameItemType::Shuffle;
};
