// The free gift's lucky wheel: an eight-segment spin whose segment grants an
// item or stars at once and sets the next gift time; the player then takes the
// reward, or a larger one after a rewarded video (or an interstitial), and the
// reward's icons fly to a collect point before the popup closes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/GameEnums.h"
#include "foundation/MyEasing.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/widgets/MyUGUIButton.h"

// One reward icon flying along a curve to the collect point.
class LuckywheelCollectView : public platform::Component {
    QM_COMPONENT(LuckywheelCollectView)
public:
    LuckywheelCollectView() = default;

    void SetCurvePath(EGameItemType itemType, MyEasing::EEase ease, float delayTime, float duration,
                      platform::Vector3 fromPos, platform::Vector3 toPos);
    bool IsArrived() const { return _moveTime >= _duration; }

    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

    // Game time at which the collect sound last played (all icons).
    static inline float _lastPlaySfxTime = 0;

protected:
    void Update() override;

private:
    platform::Handle<platform::Image> _imageItem;
    float _delayTime = 0;
    float _duration = 0;
    float _moveTime = 0;
    platform::Vector3 _toPosition{};
    std::array<platform::Vector2, 4> _bezierPoints{};
};

class LuckywheelPopup : public MyUGUIPopup {
public:
    struct Reward {
        EGameItemType type = EGameItemType::Rocket;
        std::int32_t quantity = 1;
        std::int32_t quantityMore = 4;
    };

    LuckywheelPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    // The generator of the spins' draws (default: the engine-wide one).
    static void SetRandom(platform::Random* random) { _random = random; }
    static platform::Random& RandomSource();
    // The spin's draw: an integer from 32 to 39; the segment is it modulo 8.
    static int DrawRotate(platform::Random& random);
    // The reward of a segment at the player's highest level.
    static Reward RewardOfSegment(int segment, int highestLevel, platform::Random& random);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickSpin(platform::PointerEventData& eventData);
    void _OnClickReceive(platform::PointerEventData& eventData);
    void _OnClickReceiveMore(platform::PointerEventData& eventData);
    // Starts the icon flights; the seconds until the last one has arrived.
    float _Collect(EGameItemType itemType, int quantity);

    EGameItemType RewardType() const { return _rewardType; }
    std::int32_t RewardQuantity() const { return _rewardQuantity; }
    std::int32_t RewardQuantityMore() const { return _rewardQuantityMore; }
    MyUGUIButton* ButtonSpin() const { return _buttonSpin.Get(); }
    MyUGUIButton* ButtonReceive() const { return _buttonReceive.Get(); }
    MyUGUIButton* ButtonReceiveMore() const { return _buttonReceiveMore.Get(); }
    std::size_t CollectViewCount() const { return _collectViews.size(); }

private:
    void _Preload();
    void _OnWheelStopped(int rotate);
    void _CollectMore();
    void _HideLater(float seconds);
    platform::Routine _DoShowReceiveButtons();

    platform::Handle<platform::GameObject> _gameObjectWheel;
    platform::Handle<platform::GameObject> _gameObjectWinSlot;
    platform::Handle<platform::GameObject> _gameObjectCollectEndPosition;
    platform::Handle<platform::GameObject> _gameObjectCollects;
    std::vector<platform::Handle<LuckywheelCollectView>> _collectViews;
    platform::Handle<MyUGUIButton> _buttonSpin;
    platform::Handle<MyUGUIButton> _buttonReceive;
    platform::Handle<MyUGUIButton> _buttonReceiveMore;
    EGameItemType _rewardType = EGameItemType::Rocket;
    std::int32_t _rewardQuantity = 0;
    std::int32_t _rewardQuantityMore = 0;
    // The reward of this spin has been taken (base or more): each spin pays once.
    bool _isRewardCollected = false;
    static inline platform::Random* _random = nullptr;
};
