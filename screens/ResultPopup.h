// The popup that ends every level: the level's stars are counted down into a
// small and a large reward chest whose progress lives in the profile; a chest
// that fills opens and, two seconds later, grants and reveals its rewards.
// Quit is always offered, Next after a victory and Restart after a defeat.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/MySoundManager.h"
#include "data/GameEnums.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "play/GamePopups.h"
#include "screens/CrossPromotionBanner.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/widgets/MyUGUIButton.h"

// One reward slot: a theme icon, an item icon, the star icon and a quantity.
class ResultRewardView : public platform::Component {
    QM_COMPONENT(ResultRewardView)
public:
    ResultRewardView() = default;
    void SetReward(EThemeType themeType, EGameItemType itemType, int numItem, int numStar);
    void Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) override;
    void OnCloned(platform::CloneMap& map) override;

    platform::Handle<platform::GameObject> _gameObjectBackground;
    platform::Handle<platform::GameObject> _gameObjectLine;
    platform::Handle<platform::GameObject> _gameObjectPiece;
    platform::Handle<platform::GameObject> _gameObjectShuffle;
    platform::Handle<platform::GameObject> _gameObjectSearch;
    platform::Handle<platform::GameObject> _gameObjectExtraTime;
    platform::Handle<platform::GameObject> _gameObjectDestroyBomb;
    platform::Handle<platform::GameObject> _gameObjectBomb;
    platform::Handle<platform::GameObject> _gameObjectStar;
    platform::Handle<platform::Text> _textQuantity;
};

class ResultPopup : public MyUGUIPopup, public IGameResultPopup {
public:
    using Callback = std::function<void()>;
    struct RewardEntry {
        EThemeType theme = EThemeType::None;
        EGameItemType item = EGameItemType::Star;
        int numItem = 0;
        int numStar = 0;
    };

    ResultPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    const float INHOUSE_BANNER_SCALE_TIME;

    // The generator of the chests' draws (default: the engine-wide one).
    static void SetRandom(platform::Random* random) { _random = random; }
    static platform::Random& RandomSource();
    // How the level's stars are shared between the two chests' free room.
    static std::pair<int, int> Split(int star, int roomSmall, int roomLarge);
    // The rewards of a chest, granted to the profile as they are drawn; the
    // chest's level and progress are not touched.
    static std::vector<RewardEntry> DrawSmallChest(int slotCount, EGameMode mode, platform::Random& random);
    static std::vector<RewardEntry> DrawLargeChest(int slotCount, EGameMode mode, platform::Random& random);

    void SetStar(int star) override;
    void SetVictory(Callback onReceiveRewardCallback, Callback onClickQuitCallback,
                    Callback onClickNextCallback) override;
    void SetDefeat(Callback onReceiveRewardCallback, Callback onClickQuitCallback,
                   Callback onClickRestartCallback) override;

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickQuit(platform::PointerEventData& eventData);
    void _OnClickRestart(platform::PointerEventData& eventData);
    void _OnClickNext(platform::PointerEventData& eventData);

    bool IsTallying() const { return _tweenerStar && _tweenerStar->IsActive(); }
    int SmallSlotCount() const { return static_cast<int>(_smallRewardViews.size()); }
    int LargeSlotCount() const { return static_cast<int>(_largeRewardViews.size()); }
    CrossPromotionBanner& Banners() { return _banners; }

private:
    void _SetResult(bool isVictory);
    bool _CompleteTally();
    void _StartStage(bool isSmall, int smallStar, int largeStar);
    void _ShowLeft(int left);
    void _FillChest(bool isSmall, int progress);
    void _ShowChest(bool isSmall);
    void _OpenChest(bool isSmall);
    void _RewardChest(bool isSmall);
    void _Reveal(const std::vector<platform::Handle<ResultRewardView>>& views, int count);

    platform::Handle<platform::GameObject> _gameObjectPaper;
    platform::Handle<platform::GameObject> _gameObjectFlare;
    platform::Handle<platform::GameObject> _gameObjectBackgroundVictory;
    platform::Handle<platform::GameObject> _gameObjectBackgroundDefeat;
    platform::Handle<platform::Text> _textTitle;
    platform::Handle<platform::Text> _textStar;
    platform::Handle<platform::Slider> _sliderStar;
    platform::Handle<platform::Text> _textRewardSmall;
    platform::Handle<platform::Slider> _sliderRewardSmall;
    platform::Handle<platform::Text> _textRewardLarge;
    platform::Handle<platform::Slider> _sliderRewardLarge;
    platform::Handle<platform::Animator> _animatorChestSmall;
    platform::Handle<platform::Animator> _animatorChestLarge;
    platform::Handle<platform::GameObject> _gameObjectSmallRewards;
    platform::Handle<platform::GameObject> _gameObjectLargeRewards;
    std::vector<platform::Handle<ResultRewardView>> _smallRewardViews;
    std::vector<platform::Handle<ResultRewardView>> _largeRewardViews;
    platform::Handle<MyUGUIButton> _buttonQuit;
    platform::Handle<MyUGUIButton> _buttonRestart;
    platform::Handle<MyUGUIButton> _buttonNext;
    Callback _onReceiveRewardCallback;
    Callback _onClickQuitCallback;
    Callback _onClickNextCallback;
    Callback _onClickRestartCallback;
    platform::TweenPtr _tweenerStar;
    MySoundEffect _audioSourceStar;
    int _star = 0;
    int _rewardSmall = 0;
    int _rewardSmallTarget = 1;
    int _rewardLarge = 0;
    int _rewardLargeTarget = 1;
    bool _isOpenSmallChest = false;
    bool _isOpenLargeChest = false;
    CrossPromotionBanner _banners;
    static inline platform::Random* _random = nullptr;
};
