/*
 * Picks a banner by weighted chance and charges its sibling's stored counter for showings and
 * taps. A table holds what differs between siblings, and the rest works through it by enum value.
 * The popup calls Bind first, since AddListeners, HideAll and DrawAndShow all reach the buttons
 * through the handles it fills. The counters live in DataManager and feed back into the next draw
 * as weights.
 */
#include "screens/CrossPromotionBanner.h"

#include "data/DataManager.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/TweenShortcuts.h"
#include "screens/ScreenClicks.h"
#include "services/AnalyticsManager.h"

namespace {

// One sibling's row: its banner name, remote switch, counter access, store address and analytics
// calls. Plain function pointers keep the table a compile-time constant, so the lambdas in it must
// not capture anything.
struct SiblingEntry {
    // Used both as the public banner name and as the object name that Bind searches for in the
    // layout.
    const char* bannerName;
    bool (*isOn)();
    int (*getLeft)(const DataManager&);
    void (*setLeft)(DataManager&, int);
    std::string (*storeUrl)(const DataManager&);
    void (*logShow)();
    void (*logClick)();
};

// The rows must stand in the order of ESibling, because the enum value is the index. A new sibling
// needs an enum value, a row, a button handle, a click handler and a higher SIBLING_COUNT.
constexpr SiblingEntry SIBLINGS[CrossPromotionBanner::SIBLING_COUNT] = {
    {"InhouseAds_Fernwick", &AnalyticsManager::GetRemoteConfigInhouseAdFernwick,
     [](const DataManager& d) { return d.GetInhouseAdsFernwickBannerLeft(); },
     [](DataManager& d, int left) { d.SetInhouseAdsFernwickBannerLeft(left); },
     [](const DataManager& d) { return d.GetStoreUrl_Fernwick(); }, &AnalyticsManager::LogInhouseAdsFernwickShow,
     &AnalyticsManager::LogInhouseAdsFernwickClick},
    {"InhouseAds_Brambleton", &AnalyticsManager::GetRemoteConfigInhouseAdBrambleton,
     [](const DataManager& d) { return d.GetInhouseAdsBrambletonBannerLeft(); },
     [](DataManager& d, int left) { d.SetInhouseAdsBrambletonBannerLeft(left); },
     [](const DataManager& d) { return d.GetStoreUrl_Brambleton(); }, &AnalyticsManager::LogInhouseAdsBrambletonShow,
     &AnalyticsManager::LogInhouseAdsBrambletonClick},
    {"InhouseAds_Pindarow", &AnalyticsManager::GetRemoteConfigInhouseAdPindarow,
     [](const DataManager& d) { return d.GetInhouseAdsPindarowBannerLeft(); },
     [](DataManager& d, int left) { d.SetInhouseAdsPindarowBannerLeft(left); },
     [](const DataManager& d) { return d.GetStoreUrl_Pindarow(); }, &AnalyticsManager::LogInhouseAdsPindarowShow,
     &AnalyticsManager::LogInhouseAdsPindarowClick},
    {"InhouseAds_Grisholt", &AnalyticsManager::GetRemoteConfigInhouseAdGrisholt,
     [](const DataManager& d) { return d.GetInhouseAdsGrisholtBannerLeft(); },
     [](DataManager& d, int left) { d.SetInhouseAdsGrisholtBannerLeft(left); },
     [](const DataManager& d) { return d.GetStoreUrl_Grisholt(); }, &AnalyticsManager::LogInhouseAdsGrisholtShow,
     &AnalyticsManager::LogInhouseAdsGrisholtClick},
    {"InhouseAds_Tolvary", &AnalyticsManager::GetRemoteConfigInhouseAdTolvary,
     [](const DataManager& d) { return d.GetInhouseAdsTolvaryBannerLeft(); },
     [](DataManager& d, int left) { d.SetInhouseAdsTolvaryBannerLeft(left); },
     [](const DataManager& d) { return d.GetStoreUrl_Tolvary(); }, &AnalyticsManager::LogInhouseAdsTolvaryShow,
     &AnalyticsManager::LogInhouseAdsTolvaryClick},
};

// The index is not range-checked; only the named enum values are valid.
const SiblingEntry& Entry(CrossPromotionBanner::ESibling sibling) { return SIBLINGS[static_cast<int>(sibling)]; }

void SetScale(MyUGUIButton* button, float scale) {
    if (button == nullptr) return;
    platform::Transform* t = button->GetTransform();
    // A grow tween still running would overwrite the scale set below on its next step, so it is
    // stopped first.
    platform::TweenManager::Instance().Kill(t);
    t->SetLocalScale({scale, scale, scale});
}

}  // namespace

// The generator set through SetRandom is not owned here and must outlive its use; null selects the
// engine-wide one.
platform::Random& CrossPromotionBanner::RandomSource() {
    return _random != nullptr ? *_random : platform::Random::Default();
}

const char* CrossPromotionBanner::BannerName(ESibling sibling) { return Entry(sibling).bannerName; }

CrossPromotionBanner::Weights CrossPromotionBanner::CurrentWeights() {
    Weights weights{};
    const DataManager& data = DataManager::Instance();
    // A sibling that is switched off gets weight 0, an empty range that no draw can hit, while its
    // stored counter stays as it is.
    for (int i = 0; i < SIBLING_COUNT; ++i) weights[i] = SIBLINGS[i].isOn() ? SIBLINGS[i].getLeft(data) : 0;
    return weights;
}

// Walks the running sums and takes the first one above h. With weights 10, 0, 5, 0, 20, h = 9
// gives Fernwick (10 > 9), h = 10 gives Pindarow (sums 10, 10, 15) and h = 34 gives Tolvary (35 >
// 34).
CrossPromotionBanner::ESibling CrossPromotionBanner::Pick(const Weights& weights, int h) {
    // A negative weight lowers every running sum after it, so it is never chosen.
    long long sum = 0;
    for (int i = 0; i < SIBLING_COUNT; ++i) {
        sum += weights[i];
        if (sum > h) return static_cast<ESibling>(i);
    }
    // Reached only when h is not below the total, because the last running sum is the total
    // itself.
    return ESibling::Tolvary;
}

// Leaves `chosen` untouched when it returns false.
bool CrossPromotionBanner::Draw(const Weights& weights, platform::Random& random, ESibling& chosen) {
    // Summed in 64 bits, since five large int counters could overflow an int.
    long long total = 0;
    for (int w : weights) total += w;
    if (total <= 0) return false;
    // Counters are stored ints; a total beyond the int range is held at its top.
    const int bound = total > 2147483647LL ? 2147483647 : static_cast<int>(total);
    chosen = Pick(weights, random.Range(0, bound));
    return true;
}

int CrossPromotionBanner::GetBannerLeft(ESibling sibling) { return Entry(sibling).getLeft(DataManager::Instance()); }

// Stores the value as given, without a floor at zero; Pick and Draw cope with negative counters.
void CrossPromotionBanner::SetBannerLeft(ESibling sibling, int left) {
    Entry(sibling).setLeft(DataManager::Instance(), left);
}

std::string CrossPromotionBanner::GetStoreUrl(ESibling sibling) {
    return Entry(sibling).storeUrl(DataManager::Instance());
}

MyUGUIButton* CrossPromotionBanner::Button(ESibling sibling) const {
    switch (sibling) {
        case ESibling::Fernwick: return _buttonInhouseAdsFernwick.Get();
        case ESibling::Brambleton: return _buttonInhouseAdsBrambleton.Get();
        case ESibling::Pindarow: return _buttonInhouseAdsPindarow.Get();
        case ESibling::Grisholt: return _buttonInhouseAdsGrisholt.Get();
        case ESibling::Tolvary: return _buttonInhouseAdsTolvary.Get();
    }
    // For a value outside the enum. A named sibling can also yield null when Bind found no button,
    // so callers check the result.
    return nullptr;
}

void CrossPromotionBanner::Bind(platform::GameObject* root) {
    // Same order as the table, as one index serves both.
    platform::Handle<MyUGUIButton>* fields[SIBLING_COUNT] = {&_buttonInhouseAdsFernwick, &_buttonInhouseAdsBrambleton,
                                                             &_buttonInhouseAdsPindarow, &_buttonInhouseAdsGrisholt,
                                                             &_buttonInhouseAdsTolvary};
    for (int i = 0; i < SIBLING_COUNT; ++i) {
        platform::GameObject* go = root ? MyUtilities::FindObject(root, SIBLINGS[i].bannerName) : nullptr;
        MyUGUIButton* button = go ? go->GetComponent<MyUGUIButton>() : nullptr;
        // A missing button is logged and leaves a null handle, and the other banners go on
        // working. A null root leaves all five null.
        if (button == nullptr)
            platform::Log::Warning(std::string("[CrossPromotionBanner] Bind(): the layout has no banner button \"") +
                                   SIBLINGS[i].bannerName + "\".");
        *fields[i] = platform::Handle<MyUGUIButton>(button);
    }
}

// Reads the buttons once, so it must run after Bind and again each time the popup has dropped its
// listeners.
void CrossPromotionBanner::AddListeners(MyUGUIBase& popup) {
    using S = ESibling;
    ListenClicks(popup, *this,
                 {{Button(S::Fernwick), &CrossPromotionBanner::_OnClickInhouseAdsFernwick},
                  {Button(S::Brambleton), &CrossPromotionBanner::_OnClickInhouseAdsBrambleton},
                  {Button(S::Pindarow), &CrossPromotionBanner::_OnClickInhouseAdsPindarow},
                  {Button(S::Grisholt), &CrossPromotionBanner::_OnClickInhouseAdsGrisholt},
                  {Button(S::Tolvary), &CrossPromotionBanner::_OnClickInhouseAdsTolvary}});
}

// Hides by scale only; the objects stay active.
void CrossPromotionBanner::HideAll() {
    for (int i = 0; i < SIBLING_COUNT; ++i) SetScale(Button(static_cast<ESibling>(i)), 0.0f);
}

// Touches only the drawn banner. One shown earlier stays visible unless the caller runs HideAll
// first.
bool CrossPromotionBanner::DrawAndShow(float scaleTime) {
    ESibling chosen = ESibling::Tolvary;
    if (!Draw(CurrentWeights(), RandomSource(), chosen)) return false;
    _Show(chosen);
    if (MyUGUIButton* button = Button(chosen)) {
        // Starts the growth from zero even if the banner was already visible.
        SetScale(button, 0.0f);
        platform::Tweens::Scale(button->GetTransform(), 1.0f, scaleTime);
    }
    return true;
}

// The counter is charged at the draw, before the banner has grown to full size.
void CrossPromotionBanner::_Show(ESibling sibling) {
    Entry(sibling).logShow();
    SetBannerLeft(sibling, GetBannerLeft(sibling) - 1);
}

// The tap is charged on top of the showing: a counter of 100 falls to 99 when shown and to 69 when
// tapped. Logging and charging come before OpenURL, which can send the app to the background.
void CrossPromotionBanner::_Click(ESibling sibling) {
    Entry(sibling).logClick();
    SetBannerLeft(sibling, GetBannerLeft(sibling) - CLICK_COST);
    platform::Application::OpenURL(GetStoreUrl(sibling));
}

// The listener table takes member functions without a sibling argument, so each button has its own
// handler that names its sibling.
void CrossPromotionBanner::_OnClickInhouseAdsFernwick(platform::PointerEventData&) { _Click(ESibling::Fernwick); }
void CrossPromotionBanner::_OnClickInhouseAdsBrambleton(platform::PointerEventData&) { _Click(ESibling::Brambleton); }
void CrossPromotionBanner::_OnClickInhouseAdsPindarow(platform::PointerEventData&) { _Click(ESibling::Pindarow); }
void CrossPromotionBanner::_OnClickInhouseAdsGrisholt(platform::PointerEventData&) { _Click(ESibling::Grisholt); }
void CrossPromotionBanner::_OnClickInhouseAdsTolvary(platform::PointerEventData&) { _Click(ESibling::Tolvary); }
