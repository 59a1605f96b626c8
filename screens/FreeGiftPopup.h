// A single timed free gift: a random set of items and stars drawn, granted at
// once and revealed slot after slot when the popup becomes visible; the gift
// timer restarts and the gift is counted.
#pragma once

#include <string>
#include <vector>

#include "platform/Random.h"
#include "screens/ResultPopup.h"
#include "ui/MyUGUIPopupBase.h"
#include "ui/widgets/MyUGUIButton.h"

class FreeGiftPopup : public MyUGUIPopup {
public:
    FreeGiftPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat = false, bool isRepeatable = false);

    static void SetRandom(platform::Random* random) { _random = random; }
    static platform::Random& RandomSource();
    // The gift for the profile as it stands, granted as it is drawn.
    static std::vector<ResultPopup::RewardEntry> DrawGift(int slotCount, platform::Random& random);

    void OnUGUIInit() override;
    void OnUGUIEnter() override;
    bool OnUGUIVisible() override;
    void OnUGUIUpdate(float deltaTime) override;
    void OnUGUIExit() override;
    bool OnUGUIInvisible() override;
    void OnUGUIBackKey() override;

    void _OnClickClose(platform::PointerEventData& eventData);

private:
    std::vector<platform::Handle<ResultRewardView>> _rewardViews;
    platform::Handle<MyUGUIButton> _buttonClose;
    bool _isGiven = false;
    static inline platform::Random* _random = nullptr;
};
