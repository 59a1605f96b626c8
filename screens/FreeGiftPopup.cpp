/*
 * Draws, grants and reveals one gift for each showing of the popup. Entering hides the reward
 * views and clears _isGiven; the first OnUGUIVisible call that gets past the base class then draws
 * from the profile, so the items and stars are owned before the first view appears. The views
 * merely show what DrawGift returned, and leaving the popup takes nothing back. Timer and gift
 * count change after the draw, since DrawGift reads the count to size the gift.
 */
#include "screens/FreeGiftPopup.h"

#include <algorithm>
#include <memory>

#include "content/MySoundManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyTime.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/TweenShortcuts.h"
#include "services/AnalyticsManager.h"

FreeGiftPopup::FreeGiftPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

platform::Random& FreeGiftPopup::RandomSource() { return _random != nullptr ? *_random : platform::Random::Default(); }

std::vector<ResultPopup::RewardEntry> FreeGiftPopup::DrawGift(int slotCount, platform::Random& random) {
    ProfileManager& p = ProfileManager::Instance();
    const int q = p.FreeGiftQuantity();
    const int h = p.GetHighestLevel();
    int count = 0;
    int base = 0;
    // Gifts at q = 0 to 2 and at each multiple of 5 are the richer kind. With q = 7 and h = 40 the
    // count is 3 and base 38; with q = 5 they are 4 and 58, which the cap below turns into 50.
    if (q >= 3 && q % 5 != 0) {
        count = 2 + q % 2;
        base = h / 5 + 30;
    } else {
        count = 3 + q % 2;
        base = h / 5 + 50;
    }
    const int chance = std::min(base, 50);
    count = std::min(count, slotCount);
    std::vector<ResultPopup::RewardEntry> out;
    auto r100 = [&random] { return random.Range(0, 100); };
    auto d = [&out] { return static_cast<int>(out.size()); };
    auto item = [&](EGameItemType type) {
        p.SetItem(type, p.GetItem(type) + 1);
        out.push_back({EThemeType::None, type, 1, 0});
    };
    auto stars = [&](int s) {
        p.SetStar(p.Star() + s);
        out.push_back({EThemeType::None, EGameItemType::Star, 0, s});
    };
    // Order matters: the rolls go from top to bottom, and later kinds get in only while there is
    // room below count. At chance 38 the rocket needs a roll below 28, the search item one below
    // 38. A negative item count skips that kind without using up a roll.
    if (p.GetItem(EGameItemType::Rocket) >= 0 && r100() < chance - 10) item(EGameItemType::Rocket);
    if (d() < count && p.GetItem(EGameItemType::DestroyBomb) >= 0 && r100() < chance - 5) item(EGameItemType::DestroyBomb);
    if (d() < count && p.GetItem(EGameItemType::ExtraTime) >= 0 && r100() < chance - 5) item(EGameItemType::ExtraTime);
    if (d() < count && r100() < chance) stars(50 * (random.Range(50, 301) % 6) + 50);
    if (d() < count && p.GetItem(EGameItemType::Search) >= 0 && r100() < chance) item(EGameItemType::Search);
    if (d() < count && p.GetItem(EGameItemType::Shuffle) >= 0 && r100() < chance) item(EGameItemType::Shuffle);
    // Fallback so that no gift is empty: with no entry or one so far, stars are added whatever
    // count says. h = 35 gives 3 * 50 + 100 = 250; from h = 60 on it stays at 400.
    if (d() <= 1) stars(std::max(std::min(h / 10 * 50 + 100, 400), 100));
    if (d() < count && r100() < 2 * chance)
        stars(std::clamp(h / 50 * 50 + (random.Range(0, 100) % 2 == 0 ? 50 : 100), 50, 400));
    // Steps by whole hundreds of h: 120 gives 150 or 200, while below 100 the lower clamp makes
    // both coin results 100.
    if (d() < count && r100() < 2 * chance)
        stars(std::clamp(h / 100 * 100 + (random.Range(0, 100) % 2 == 0 ? 50 : 100), 100, 400));
    return out;
}

void FreeGiftPopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    _rewardViews.clear();
    if (platform::GameObject* rewards = MyUtilities::FindObject(GameObject(), "Container/Rewards")) {
        for (platform::Transform* child : rewards->GetTransform()->Children()) {
            if (auto* v = child->GetGameObject()->GetComponent<ResultRewardView>()) _rewardViews.emplace_back(v);
        }
    }
    if (platform::GameObject* go = MyUtilities::FindObject(GameObject(), "Container/Buttons/ButtonClose"))
        _buttonClose = go->GetComponent<MyUGUIButton>();
}

void FreeGiftPopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    if (MyUGUIButton* b = _buttonClose.Get())
        AddListener(b->OnEventPointerClick(), [this](platform::PointerEventData& e) { _OnClickClose(e); });
    for (auto& v : _rewardViews) {
        if (auto* view = v.Get()) view->GetGameObject()->SetActive(false);
    }
    _isGiven = false;
    if (MySoundManager* sound = MySoundManager::Instance()) sound->PlaySFX("Sounds/sfx_win", 0, 1);
}

bool FreeGiftPopup::OnUGUIVisible() {
    if (!MyUGUIPopup::OnUGUIVisible()) return false;
    if (_isGiven) return true;
    // Set before the draw, so repeated calls while the popup stays visible grant nothing more.
    _isGiven = true;
    const auto gift = DrawGift(static_cast<int>(_rewardViews.size()), RandomSource());
    const int shown = std::min(static_cast<int>(gift.size()), static_cast<int>(_rewardViews.size()));
    for (int i = 0; i < static_cast<int>(_rewardViews.size()); ++i) {
        ResultRewardView* view = _rewardViews[static_cast<std::size_t>(i)].Get();
        if (view == nullptr) continue;
        if (i >= shown) {
            view->GetGameObject()->SetActive(false);
            continue;
        }
        view->SetReward(gift[i].theme, gift[i].item, gift[i].numItem, gift[i].numStar);
        // Slot i starts where slot i - 1 ends: 0.2 s up plus 0.1 s back fill the 0.3 s step, so
        // slot 2 starts at 0.7 s.
        const float delay = 0.1f + 0.3f * static_cast<float>(i);
        if (MySoundManager* sound = MySoundManager::Instance()) sound->PlaySFX("Sounds/sfx_appear", delay, 1);
        platform::Transform* t = view->GetTransform();
        view->GetGameObject()->SetActive(true);
        t->SetLocalScale({0, 0, 0});
        platform::Tweens::Kill(t);
        auto grow = platform::Tweens::Scale(t, 1.2f, 0.2f);
        grow->SetDelay(delay);
        auto settle = platform::Tweens::Scale(t, 1.0f, 0.1f);
        settle->SetEase(platform::Ease::OutQuad);
        auto sequence = platform::Tweens::NewSequence();
        sequence->Append(grow);
        sequence->Append(settle);
        sequence->SetTarget(t);
    }
    ProfileManager& p = ProfileManager::Instance();
    p.SetFreeGiftAfterSeconds(MyLocalTime::CurrentUnixTime(), AnalyticsManager::GetRemoteConfigFreeGiftSecond());
    p.SetFreeGiftQuantity(p.FreeGiftQuantity() + 1);
    return true;
}

void FreeGiftPopup::OnUGUIUpdate(float) {}

void FreeGiftPopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();  // drops the close button's listener
}

bool FreeGiftPopup::OnUGUIInvisible() { return MyUGUIPopup::OnUGUIInvisible(); }

void FreeGiftPopup::OnUGUIBackKey() { Hide(); }

void FreeGiftPopup::_OnClickClose(platform::PointerEventData&) { Hide(); }
