// The sibling-game banners of the result and pause popups: at most one is shown
// per show of its popup, drawn by the remaining showings of each sibling whose
// remote switch is on. Showing one costs its sibling a showing; a tap costs
// thirty and opens that sibling's store page.
#pragma once

#include <array>
#include <string>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "ui/MyUGUIBase.h"
#include "ui/widgets/MyUGUIButton.h"

class CrossPromotionBanner {
public:
    // The siblings in draw order.
    enum class ESibling { Fernwick = 0, Brambleton = 1, Pindarow = 2, Grisholt = 3, Tolvary = 4 };
    static constexpr int SIBLING_COUNT = 5;
    static constexpr int CLICK_COST = 30;
    using Weights = std::array<int, SIBLING_COUNT>;

    // The generator of the draws (default: the engine-wide one).
    static void SetRandom(platform::Random* random) { _random = random; }
    static platform::Random& RandomSource();

    // The object name of a sibling's banner under the popup's canvas ("InhouseAds_Fernwick" ...).
    static const char* BannerName(ESibling sibling);
    // Each sibling's stored remaining showings when its remote switch is on, else 0.
    static Weights CurrentWeights();
    // The sibling whose cumulative range holds h (0 <= h < total); Tolvary when none does.
    static ESibling Pick(const Weights& weights, int h);
    // Draws one sibling; false when the weights add up to 0 or less.
    static bool Draw(const Weights& weights, platform::Random& random, ESibling& chosen);

    static int GetBannerLeft(ESibling sibling);
    static void SetBannerLeft(ESibling sibling, int left);
    static std::string GetStoreUrl(ESibling sibling);

    // Finds the five banner buttons under `root`.
    void Bind(platform::GameObject* root);
    // The tap handlers, on the listeners of the popup that holds the banners
    // (dropped when the popup exits).
    void AddListeners(MyUGUIBase& popup);
    // Every banner at scale 0.
    void HideAll();
    // Draws one banner and shows it (scaling from 0 to 1 in `scaleTime`); false when none is shown.
    bool DrawAndShow(float scaleTime);

    void _OnClickInhouseAdsFernwick(platform::PointerEventData& eventData);
    void _OnClickInhouseAdsBrambleton(platform::PointerEventData& eventData);
    void _OnClickInhouseAdsPindarow(platform::PointerEventData& eventData);
    void _OnClickInhouseAdsGrisholt(platform::PointerEventData& eventData);
    void _OnClickInhouseAdsTolvary(platform::PointerEventData& eventData);

    MyUGUIButton* Button(ESibling sibling) const;

private:
    static void _Show(ESibling sibling);
    static void _Click(ESibling sibling);

    platform::Handle<MyUGUIButton> _buttonInhouseAdsFernwick;
    platform::Handle<MyUGUIButton> _buttonInhouseAdsBrambleton;
    platform::Handle<MyUGUIButton> _buttonInhouseAdsPindarow;
    platform::Handle<MyUGUIButton> _buttonInhouseAdsGrisholt;
    platform::Handle<MyUGUIButton> _buttonInhouseAdsTolvary;
    static inline platform::Random* _random = nullptr;
};
