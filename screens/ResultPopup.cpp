/*
 * Runs the end-of-level tally as a chain of tweens and delayed calls. SetStar has to come before
 * the popup turns visible, because it loads the chest targets and progress against which
 * OnUGUIVisible splits the stars; SetVictory or SetDefeat choose the look and the callbacks. The
 * small stage starts the large one on completion, and the counts pass through _FillChest into the
 * sliders and the profile. A chest that reaches its target goes through _OpenChest to
 * _RewardChest, which draws, grants and reveals the rewards. A button click first finishes a
 * running stage and closes the popup only when none is running.
 */
#include "screens/ResultPopup.h"

#include <algorithm>
#include <memory>

#include "content/MySoundManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Log.h"
#include "platform/TweenShortcuts.h"
#include "screens/ScreenClicks.h"
#include "screens/ScreenTexts.h"
#include "services/AnalyticsManager.h"
#include "services/GameCenterManager.h"
#include "services/MyAdsManager.h"

namespace {

// With no sound manager the result is a default MySoundEffect, so callers can keep it and query it
// later without a check of their own.
MySoundEffect PlaySfx(const std::string& path, float delay = 0) {
    if (MySoundManager* sound = MySoundManager::Instance()) return sound->PlaySFX(path, delay, 1);
    return {};
}

void SetActive(platform::Handle<platform::GameObject>& go, bool active) {
    if (platform::GameObject* g = go.Get()) g->SetActive(active);
}

void SetSliderShown(platform::Slider* slider, bool shown) {
    // The progress text and the chest lie below the slider in the layout, so hiding the slider's
    // object takes them away too and leaves the place to the reward slots.
    if (slider != nullptr) slider->GetGameObject()->SetActive(shown);
}

void ShowProgress(platform::Text* text, platform::Slider* slider, int progress, int target) {
    if (text != nullptr) text->SetText(std::to_string(progress) + "/" + std::to_string(target));
    // A target of zero or less counts as full, which also avoids a division by zero. Progress 30
    // of 120 gives "30/120" and a slider value of 0.25.
    if (slider != nullptr) slider->SetValue(target > 0 ? static_cast<float>(progress) / static_cast<float>(target) : 1.0f);
}

// Extra stars by highest level in steps, not in proportion: 49 gives 0, 50 to 99 give 50, and 100
// or more give 100.
int LevelBonus(int highest) { return highest >= 100 ? 100 : highest >= 50 ? 50 : 0; }

}  // namespace

// ---- reward slot ----

void ResultRewardView::Deserialize(const nlohmann::json& f, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(f, ctx);
    ctx.Ref(f, "gameObjectBackground", _gameObjectBackground);
    ctx.Ref(f, "gameObjectLine", _gameObjectLine);
    ctx.Ref(f, "gameObjectPiece", _gameObjectPiece);
    ctx.Ref(f, "gameObjectShuffle", _gameObjectShuffle);
    ctx.Ref(f, "gameObjectSearch", _gameObjectSearch);
    ctx.Ref(f, "gameObjectExtraTime", _gameObjectExtraTime);
    ctx.Ref(f, "gameObjectDestroyBomb", _gameObjectDestroyBomb);
    ctx.Ref(f, "gameObjectBomb", _gameObjectBomb);
    ctx.Ref(f, "gameObjectStar", _gameObjectStar);
    ctx.Ref(f, "textQuantity", _textQuantity);
}

void ResultRewardView::OnCloned(platform::CloneMap& m) {
    // The handles are remapped so that a cloned slot switches its own icons and not those of the
    // slot it was cloned from. A new handle field needs a line both here and in Deserialize.
    m.Remap(_gameObjectBackground);
    m.Remap(_gameObjectLine);
    m.Remap(_gameObjectPiece);
    m.Remap(_gameObjectShuffle);
    m.Remap(_gameObjectSearch);
    m.Remap(_gameObjectExtraTime);
    m.Remap(_gameObjectDestroyBomb);
    m.Remap(_gameObjectBomb);
    m.Remap(_gameObjectStar);
    m.Remap(_textQuantity);
}

// Switches every icon on or off, so a slot can be reused without a trace of its last reward. The
// item type Star lights no item icon and stands for "no item" in theme entries; the star icon
// depends on numStar alone.
void ResultRewardView::SetReward(EThemeType themeType, EGameItemType itemType, int numItem, int numStar) {
    SetActive(_gameObjectBackground, themeType == EThemeType::Background);
    SetActive(_gameObjectLine, themeType == EThemeType::Line);
    SetActive(_gameObjectPiece, themeType == EThemeType::Piece);
    SetActive(_gameObjectShuffle, itemType == EGameItemType::Shuffle);
    SetActive(_gameObjectSearch, itemType == EGameItemType::Search);
    SetActive(_gameObjectExtraTime, itemType == EGameItemType::ExtraTime);
    SetActive(_gameObjectDestroyBomb, itemType == EGameItemType::DestroyBomb);
    SetActive(_gameObjectBomb, itemType == EGameItemType::Rocket);
    SetActive(_gameObjectStar, numStar > 0);
    if (platform::Text* text = _textQuantity.Get()) {
        // Theme entries carry the item Star and no stars, so they show no quantity. The text's
        // parent is switched rather than the text, so whatever surrounds the number goes with it.
        const bool shown = numStar > 0 || itemType != EGameItemType::Star;
        if (platform::Transform* parent = text->GetTransform()->Parent()) parent->GetGameObject()->SetActive(shown);
        text->SetText(std::to_string(numStar > 0 ? numStar : numItem));
    }
}

// ---- chest draws ----

platform::Random& ResultPopup::RandomSource() { return _random != nullptr ? *_random : platform::Random::Default(); }

// Aims at an even split, with the odd star going to the large chest, then hands over what does not
// fit. 11 stars with ample room give {5, 6}; 11 with room 3 and 100 give {3, 8}. Neither share
// exceeds its room, so the sum may be less than star.
std::pair<int, int> ResultPopup::Split(int star, int roomSmall, int roomLarge) {
    roomSmall = std::max(roomSmall, 0);
    roomLarge = std::max(roomLarge, 0);
    int smallStar = std::min(star / 2, roomSmall);
    const int largeStar = std::min(star - smallStar, roomLarge);
    // Reached when the large chest could not take its part: the small one is then offered all the
    // rest. 10 stars with room 20 and 2 start as 5 and 2 and end as {8, 2}.
    if (smallStar + largeStar < star) smallStar = std::min(star - largeStar, roomSmall);
    return {smallStar, largeStar};
}

// Tries the rewards in a fixed order until n entries are drawn, so earlier kinds have the better
// chance of a slot. The profile is changed during the draw, so calling this again grants again.
std::vector<ResultPopup::RewardEntry> ResultPopup::DrawSmallChest(int n, EGameMode mode, platform::Random& random) {
    ProfileManager& p = ProfileManager::Instance();
    std::vector<RewardEntry> out;
    auto r100 = [&random] { return random.Range(0, 100); };
    // Grant and entry are made together, so the list tells exactly what the profile received.
    auto item = [&](EGameItemType type, int q) {
        p.SetItem(type, p.GetItem(type) + q);
        out.push_back({EThemeType::None, type, q, 0});
    };
    // The chest's first level brings a background without a roll. It counts towards n, leaving one
    // slot fewer for the rolls below.
    if (p.RewardSmallLevel() == 1) {
        p.SetThemeBackgroundQuantity(p.ThemeBackgroundQuantity() + 1);
        out.push_back({EThemeType::Background, EGameItemType::Star, 0, 0});
    }
    auto a = [&out] { return static_cast<int>(out.size()); };
    // The roll stands last in the condition, so a full list or a negative item count uses up no
    // random number. Moving the tests changes the sequence a given generator produces. Rolls of 0
    // to 9 pass.
    if (a() < n && p.GetItem(EGameItemType::Rocket) >= 0 && r100() <= 9) item(EGameItemType::Rocket, 1);
    // The mode decides which items can turn up: DestroyBomb is left out in LimitedTime and
    // ExtraTime in TimeBomb.
    if (mode != EGameMode::LimitedTime && a() < n && p.GetItem(EGameItemType::DestroyBomb) >= 0 && r100() <= 9)
        item(EGameItemType::DestroyBomb, 1);
    if (mode != EGameMode::TimeBomb && a() < n && p.GetItem(EGameItemType::ExtraTime) >= 0 && r100() <= 9)
        item(EGameItemType::ExtraTime, 1);
    // A second roll, made only after the first has passed, sets the quantity: 0 to 4 gives two,
    // anything else one.
    if (a() < n && p.GetItem(EGameItemType::Search) >= 0 && r100() < 50) item(EGameItemType::Search, r100() < 5 ? 2 : 1);
    if (a() < n && p.GetItem(EGameItemType::Shuffle) >= 0 && r100() < 50) item(EGameItemType::Shuffle, r100() < 5 ? 2 : 1);
    // With nothing drawn yet the stars come without a roll, so a chest with at least one slot is
    // not left empty.
    if (a() < n && (a() == 0 || r100() < 50)) {
        // A factor of 4 at highest level 60 gives 25 * 4 + 50 = 150 stars.
        const int s = 25 * random.Range(2, 7) + LevelBonus(p.GetHighestLevel());
        p.SetStar(p.Star() + s);
        out.push_back({EThemeType::None, EGameItemType::Star, 0, s});
    }
    return out;
}

// Works like DrawSmallChest, but themes come first, as long as the data still has one to unlock,
// and the star draws close the list. The themes are not checked against n; they only reduce what
// is left for the rolls.
std::vector<ResultPopup::RewardEntry> ResultPopup::DrawLargeChest(int n, EGameMode mode, platform::Random& random) {
    ProfileManager& p = ProfileManager::Instance();
    const DataManager& data = DataManager::Instance();
    std::vector<RewardEntry> out;
    auto r100 = [&random] { return random.Range(0, 100); };
    auto item = [&](EGameItemType type, int q) {
        p.SetItem(type, p.GetItem(type) + q);
        out.push_back({EThemeType::None, type, q, 0});
    };
    auto d = [&out] { return static_cast<int>(out.size()); };
    // Read once, before any grant. The level chooses the themes: level 1 allows a piece and a
    // line, level 3 only a line, level 4 only a piece, and level 2 neither; the background does
    // not depend on it.
    const int level = p.RewardLargeLevel();
    if (p.ThemeBackgroundQuantity() < data.GetBackgroundQuantity()) {
        p.SetThemeBackgroundQuantity(p.ThemeBackgroundQuantity() + 1);
        out.push_back({EThemeType::Background, EGameItemType::Star, 0, 0});
    }
    if (p.ThemePieceQuantity() < data.GetPieceQuantity() && (level == 1 || level % 4 == 0)) {
        p.SetThemePieceQuantity(p.ThemePieceQuantity() + 1);
        out.push_back({EThemeType::Piece, EGameItemType::Star, 0, 0});
    }
    if (p.ThemeLineQuantity() < data.GetLineQuantity() && level % 2 != 0) {
        p.SetThemeLineQuantity(p.ThemeLineQuantity() + 1);
        out.push_back({EThemeType::Line, EGameItemType::Star, 0, 0});
    }
    auto q2 = [&r100] { return r100() < 5 ? 2 : 1; };
    // One roll decides among three quantities, so it is kept in v: 0 to 4 gives three, 5 to 9
    // gives two, the rest one. Calling r100 in each comparison would shift these chances.
    auto q3 = [&r100] {
        const int v = r100();
        return v < 5 ? 3 : v < 10 ? 2 : 1;
    };
    if (d() < n && p.GetItem(EGameItemType::Rocket) >= 0 && r100() <= 14) item(EGameItemType::Rocket, q2());
    if (mode != EGameMode::LimitedTime && d() < n && p.GetItem(EGameItemType::DestroyBomb) >= 0 && r100() <= 24)
        item(EGameItemType::DestroyBomb, q2());
    if (mode != EGameMode::TimeBomb && d() < n && p.GetItem(EGameItemType::ExtraTime) >= 0 && r100() <= 24)
        item(EGameItemType::ExtraTime, q2());
    if (d() < n && p.GetItem(EGameItemType::Search) >= 0 && r100() < 50) item(EGameItemType::Search, q3());
    if (d() < n && p.GetItem(EGameItemType::Shuffle) >= 0 && r100() < 50) item(EGameItemType::Shuffle, q3());
    const int bonus = LevelBonus(p.GetHighestLevel());
    if (d() < n && r100() < 50) {
        const int s = 50 * random.Range(2, 7) + bonus;
        p.SetStar(p.Star() + s);
        out.push_back({EThemeType::None, EGameItemType::Star, 0, s});
    }
    // Fills up a thin chest: with two or more slots still free, stars are added without a chance
    // roll. With n = 4 and two entries, 2 < 3 holds and a third is added; with three entries it
    // does not. This can be the second star entry in the list.
    if (d() < n - 1) {
        const int s = 25 * random.Range(4, 13) + bonus;
        p.SetStar(p.Star() + s);
        out.push_back({EThemeType::None, EGameItemType::Star, 0, s});
    }
    return out;
}

// ---- popup ----

ResultPopup::ResultPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable), INHOUSE_BANNER_SCALE_TIME(0.15f) {}

void ResultPopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    platform::GameObject* root = GameObject();
    // A missing object is logged and yields an empty handle, so the popup still works with an
    // incomplete layout. That is why later code checks its handles before using them.
    auto obj = [root](const char* path) {
        platform::GameObject* go = MyUtilities::FindObject(root, path);
        if (go == nullptr)
            platform::Log::Warning(std::string("[ResultPopup] OnUGUIInit(): the layout has no \"") + path + "\".");
        return platform::Handle<platform::GameObject>(go);
    };
    // Finds the object by path and takes the component of the type the handle asks for. A missing
    // object is logged by obj, whereas an object without the component just leaves the handle
    // empty.
    auto comp = [&obj]<class T>(const char* path, platform::Handle<T>& out) {
        platform::GameObject* go = obj(path).Get();
        out = platform::Handle<T>(go ? go->template GetComponent<T>() : nullptr);
    };
    _gameObjectPaper = obj("ParticlePaper");
    _gameObjectFlare = obj("Container/Flare");
    _gameObjectBackgroundVictory = obj("Container/BackgroundVictory");
    _gameObjectBackgroundDefeat = obj("Container/BackgroundDefeat");
    comp("Container/Title", _textTitle);
    comp("Container/SliderStar/Progress", _textStar);
    comp("Container/SliderStar", _sliderStar);
    comp("Container/RewardSmall/Slider/Progress", _textRewardSmall);
    comp("Container/RewardSmall/Slider", _sliderRewardSmall);
    comp("Container/RewardLarge/Slider/Progress", _textRewardLarge);
    comp("Container/RewardLarge/Slider", _sliderRewardLarge);
    comp("Container/RewardSmall/Slider/Chest", _animatorChestSmall);
    comp("Container/RewardLarge/Slider/Chest", _animatorChestLarge);
    _gameObjectSmallRewards = obj("Container/RewardSmall/Rewards");
    _gameObjectLargeRewards = obj("Container/RewardLarge/Rewards");
    // Collects the slots in child order, which is also the order in which they are filled and
    // revealed. Children without a ResultRewardView are passed over. The number found here becomes
    // the n of the chest draws, so adding a slot to the layout allows more rewards.
    auto views = [](platform::GameObject* parent, std::vector<platform::Handle<ResultRewardView>>& out) {
        out.clear();
        if (parent == nullptr) return;
        for (platform::Transform* child : parent->GetTransform()->Children()) {
            if (auto* v = child->GetGameObject()->GetComponent<ResultRewardView>()) out.emplace_back(v);
        }
    };
    views(_gameObjectSmallRewards.Get(), _smallRewardViews);
    views(_gameObjectLargeRewards.Get(), _largeRewardViews);
    comp("Container/Buttons/ButtonQuit", _buttonQuit);
    comp("Container/Buttons/ButtonRestart", _buttonRestart);
    comp("Container/Buttons/ButtonNext", _buttonNext);
    _banners.Bind(root);
}

// Takes in the level's stars and reloads both chests from the profile, undoing what an earlier
// reward left on screen: the sliders return and the reward slots are hidden.
void ResultPopup::SetStar(int star) {
    _star = star;
    if (platform::Text* t = _textStar.Get()) t->SetText(std::to_string(star));
    if (platform::Slider* s = _sliderStar.Get()) s->SetValue(star <= 0 ? 0.0f : 1.0f);
    ProfileManager& profile = ProfileManager::Instance();
    const DataManager& data = DataManager::Instance();
    auto load = [](int target, int progress, auto write) {
        // At least 1, since the target is used as a divisor just below.
        target = std::max(target, 1);
        // Only progress beyond the target wraps and is written back: 120 of 50 becomes 20. Exactly
        // 50 of 50 stays full, has no room for stars, and makes the chest open in the next tally.
        if (progress > target) {
            progress %= target;
            write(progress);
        }
        return std::pair<int, int>{target, std::max(progress, 0)};
    };
    std::tie(_rewardSmallTarget, _rewardSmall) =
        load(data.GetRewardSmallTarget(profile.RewardSmallLevel()), profile.RewardSmallProgress(),
             [&profile](int v) { profile.SetRewardSmallProgress(v); });
    std::tie(_rewardLargeTarget, _rewardLarge) =
        load(data.GetRewardLargeTarget(profile.RewardLargeLevel()), profile.RewardLargeProgress(),
             [&profile](int v) { profile.SetRewardLargeProgress(v); });
    SetSliderShown(_sliderRewardSmall.Get(), true);
    SetSliderShown(_sliderRewardLarge.Get(), true);
    ShowProgress(_textRewardSmall.Get(), _sliderRewardSmall.Get(), _rewardSmall, _rewardSmallTarget);
    ShowProgress(_textRewardLarge.Get(), _sliderRewardLarge.Get(), _rewardLarge, _rewardLargeTarget);
    SetActive(_gameObjectSmallRewards, false);
    SetActive(_gameObjectLargeRewards, false);
}

void ResultPopup::_SetResult(bool isVictory) {
    // The paper stays off until the tally of a victory ends. The flare's active state is read
    // again at that point to tell a victory from a defeat.
    SetActive(_gameObjectPaper, false);
    SetActive(_gameObjectFlare, isVictory);
    SetActive(_gameObjectBackgroundVictory, isVictory);
    SetActive(_gameObjectBackgroundDefeat, !isVictory);
    if (platform::Text* t = _textTitle.Get())
        t->SetText(ScreenTexts::Text(isVictory ? "RESULT_POPUP_TITLE_VICTORY" : "RESULT_POPUP_TITLE_DEFEAT"));
    if (auto* b = _buttonRestart.Get()) b->GetGameObject()->SetActive(!isVictory);
    if (auto* b = _buttonNext.Get()) b->GetGameObject()->SetActive(isVictory);
    if (auto* b = _buttonQuit.Get()) b->GetGameObject()->SetActive(true);
}

void ResultPopup::SetVictory(Callback onReceiveRewardCallback, Callback onClickQuitCallback,
                             Callback onClickNextCallback) {
    PlaySfx("Sounds/sfx_win");
    _onReceiveRewardCallback = std::move(onReceiveRewardCallback);
    _onClickQuitCallback = std::move(onClickQuitCallback);
    _onClickNextCallback = std::move(onClickNextCallback);
    // The callback of the button that is not shown is dropped, so none is left over from an
    // earlier result.
    _onClickRestartCallback = nullptr;
    _SetResult(true);
}

void ResultPopup::SetDefeat(Callback onReceiveRewardCallback, Callback onClickQuitCallback,
                            Callback onClickRestartCallback) {
    PlaySfx("Sounds/sfx_lose");
    _onReceiveRewardCallback = std::move(onReceiveRewardCallback);
    _onClickQuitCallback = std::move(onClickQuitCallback);
    _onClickRestartCallback = std::move(onClickRestartCallback);
    _onClickNextCallback = nullptr;
    _SetResult(false);
}

void ResultPopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    // The listeners are added on every enter because the base class drops them on exit.
    ListenClicks(*this, {{_buttonQuit.Get(), &ResultPopup::_OnClickQuit},
                         {_buttonRestart.Get(), &ResultPopup::_OnClickRestart},
                         {_buttonNext.Get(), &ResultPopup::_OnClickNext}});
    _banners.AddListeners(*this);
    _banners.HideAll();
    // Paired with ResumeBGM in OnUGUIExit.
    if (MySoundManager* sound = MySoundManager::Instance()) sound->PauseBGM();
    MyAdsManager* ads = MyAdsManager::Instance();
    // Ads are requested ahead of use, and only when none is loaded or on its way.
    if (ads != nullptr && !ads->IsRewardedAdLoaded() && !ads->IsRewardedAdLoading())
        ads->LoadRewardedAd(AnalyticsManager::GetRemoteConfigRewardedVideoHigh(),
                            [] { AnalyticsManager::LogAdsVideoHighLoadSucceed(1); },
                            [] { AnalyticsManager::LogAdsVideoHighLoadFailed(1); });
    if (ads != nullptr && !ads->IsInterstitialAdLoaded() && !ads->IsInterstitialAdLoading())
        ads->LoadInterstitialAd(AnalyticsManager::GetRemoteConfigInterstitialHigh(),
                                [] { AnalyticsManager::LogAdsInterstitialHighLoadSucceed(1); },
                                [] { AnalyticsManager::LogAdsInterstitialHighLoadFailed(1); });
}

bool ResultPopup::OnUGUIVisible() {
    // Nothing below runs until the base class reports the popup as visible, so the tally does not
    // start before that.
    if (!MyUGUIPopup::OnUGUIVisible()) return false;
    if (_tweenerStar) {
        _tweenerStar->Kill();
        _tweenerStar.reset();
    }
    if (_star != 0 && ProfileManager::Instance().GetHighestLevel() >= 2) _banners.DrawAndShow(INHOUSE_BANNER_SCALE_TIME);
    if (_star <= 0) return true;
    // The room is what each chest lacks to its target, so the shares cannot push a chest past it.
    const auto [smallStar, largeStar] = Split(_star, _rewardSmallTarget - _rewardSmall, _rewardLargeTarget - _rewardLarge);
    // Cleared for each tally, so that _FillChest can open each chest once more.
    _isOpenSmallChest = false;
    _isOpenLargeChest = false;
    // Starts after 0.5 s, together with the first stage's counting. The effect is kept so that the
    // end of the large stage can stop it.
    _audioSourceStar = PlaySfx("Sounds/sfx_point_increase", 0.5f);
    _StartStage(true, smallStar, largeStar);
    return true;
}

// One stage of the tally: the chest's share counted one by one from the
// counter into the chest after a pause of 0.5 s; the small stage is followed
// by the large one, whose end cheers a victory.
void ResultPopup::_StartStage(bool isSmall, int smallStar, int largeStar) {
    const int stars = isSmall ? smallStar : largeStar;
    const int counted = isSmall ? 0 : smallStar;  // by the stage before
    // Shared by the tween's getter, its setter and the update handler, which all outlive this
    // call.
    auto count = std::make_shared<int>(0);
    // 50 stars a second, but at most 2.25 s: 30 stars take 0.6 s, 200 take 2.25 s. A share of 0
    // still passes through the tween, so its completion goes on to the next step.
    const float duration = std::min(static_cast<float>(stars) / 50.0f, 2.25f);
    auto tween = platform::Tweens::To([count] { return *count; }, [count](int c) { *count = c; }, stars, duration);
    tween->SetDelay(0.5f);
    tween->OnUpdate(Life().Bind([this, count, isSmall, counted] {
        _ShowLeft(_star - counted - *count);
        platform::Slider* slider = isSmall ? _sliderRewardSmall.Get() : _sliderRewardLarge.Get();
        if (slider != nullptr && slider->Value() >= 1.0f) return;  // full before this tally
        // The progress from before the stage, left unchanged while it runs; *count is the whole
        // amount so far, so adding it at each update counts no star twice.
        const int progress = isSmall ? _rewardSmall : _rewardLarge;
        const int target = isSmall ? _rewardSmallTarget : _rewardLargeTarget;
        _FillChest(isSmall, std::min(progress + *count, target));
    }));
    tween->OnComplete(Life().Bind([this, isSmall, smallStar, largeStar] {
        if (!isSmall) {
            if (_gameObjectFlare && _gameObjectFlare->ActiveSelf()) {
                PlaySfx("Sounds/sfx_clapping");
                PlaySfx("Sounds/sfx_yayyy");
                SetActive(_gameObjectPaper, true);
            }
            if (_audioSourceStar.IsPlaying()) _audioSourceStar.Stop();
            _audioSourceStar = {};
            // Stars that fit into neither chest stay on the counter: 10 stars with room 3 and 2
            // leave 5.
            _ShowLeft(_star - smallStar - largeStar);
        }
        // The stage's share is added to the member here, once. The fill that follows also opens a
        // chest that was full from the start, for which the update handler returns early.
        int& progress = isSmall ? _rewardSmall : _rewardLarge;
        progress = std::min(progress + (isSmall ? smallStar : largeStar), isSmall ? _rewardSmallTarget : _rewardLargeTarget);
        _FillChest(isSmall, progress);
        // Replaces _tweenerStar with the large stage's tween from within the small one's
        // completion; _CompleteTally allows for that.
        if (isSmall) _StartStage(false, smallStar, largeStar);
    }));
    _tweenerStar = tween;
}

// The stars not yet counted into a chest.
void ResultPopup::_ShowLeft(int left) {
    if (auto* t = _textStar.Get()) t->SetText(std::to_string(left));
    // Needs _star above zero, which holds because OnUGUIVisible starts no tally otherwise.
    if (auto* s = _sliderStar.Get()) s->SetValue(static_cast<float>(left) / static_cast<float>(_star));
}

// A chest's progress shown and stored; at its target the chest opens, once a tally.
void ResultPopup::_FillChest(bool isSmall, int progress) {
    const int target = isSmall ? _rewardSmallTarget : _rewardLargeTarget;
    if (isSmall)
        ShowProgress(_textRewardSmall.Get(), _sliderRewardSmall.Get(), progress, target);
    else
        ShowProgress(_textRewardLarge.Get(), _sliderRewardLarge.Get(), progress, target);
    bool& isOpen = isSmall ? _isOpenSmallChest : _isOpenLargeChest;
    // The target is met again when the stage completes, so the flag keeps the reward from being
    // scheduled twice.
    if (progress >= target && !isOpen) {
        isOpen = true;
        _OpenChest(isSmall);
    }
    ProfileManager& profile = ProfileManager::Instance();
    // Stored at every step, so what has been counted survives an early exit. A full chest stays
    // stored as full until _RewardChest sets it back to 0.
    isSmall ? profile.SetRewardSmallProgress(progress) : profile.SetRewardLargeProgress(progress);
}

// A chest's reward comes 2 seconds after it opens, even when the popup has
// closed meanwhile (the popup object stays for the run).
void ResultPopup::_OpenChest(bool isSmall) {
    if (auto* a = (isSmall ? _animatorChestSmall : _animatorChestLarge).Get()) a->Play("Open");
    MyCoroutiner::ExecuteAfterDelayTime(2.0f, [this, isSmall] { _RewardChest(isSmall); }, Life());
}

// The draw has to come before the level goes up, because it reads the chest's current level to
// choose the themes. _rewardSmall and _rewardLarge are not reset here; the next SetStar reloads
// them.
void ResultPopup::_RewardChest(bool isSmall) {
    ProfileManager& profile = ProfileManager::Instance();
    const EGameMode mode = DataManager::Instance().GameMode();
    auto& views = isSmall ? _smallRewardViews : _largeRewardViews;
    const auto rewards = isSmall ? DrawSmallChest(SmallSlotCount(), mode, RandomSource())
                                 : DrawLargeChest(LargeSlotCount(), mode, RandomSource());
    // Rewards beyond the slots are not shown but are still the player's, since the draw has
    // already granted them.
    const int shown = std::min(static_cast<int>(rewards.size()), static_cast<int>(views.size()));
    if (shown < static_cast<int>(rewards.size()))
        platform::Log::Warning("[ResultPopup] _RewardChest(): the layout has fewer reward slots than rewards.");
    for (int i = 0; i < shown; ++i) {
        if (auto* v = views[static_cast<std::size_t>(i)].Get())
            v->SetReward(rewards[i].theme, rewards[i].item, rewards[i].numItem, rewards[i].numStar);
    }
    if (isSmall) {
        profile.SetRewardSmallLevel(profile.RewardSmallLevel() + 1);
        profile.SetRewardSmallProgress(0);
        SetSliderShown(_sliderRewardSmall.Get(), false);
        SetActive(_gameObjectSmallRewards, true);
    } else {
        profile.SetRewardLargeLevel(profile.RewardLargeLevel() + 1);
        profile.SetRewardLargeProgress(0);
        SetSliderShown(_sliderRewardLarge.Get(), false);
        SetActive(_gameObjectLargeRewards, true);
    }
    _Reveal(views, shown);
}

// Pops the first count slots in one after another and hides the rest. The receive callback runs
// once per call, when the first slot has settled, not after the last; with no slot to show it does
// not run.
void ResultPopup::_Reveal(const std::vector<platform::Handle<ResultRewardView>>& views, int count) {
    auto once = std::make_shared<bool>(true);
    for (int i = 0; i < static_cast<int>(views.size()); ++i) {
        ResultRewardView* view = views[static_cast<std::size_t>(i)].Get();
        if (view == nullptr) continue;
        if (i >= count) {
            view->GetGameObject()->SetActive(false);
            continue;
        }
        // Slots follow at 0.2, 0.5 and 0.8 s and so on, and the sound has the same delay as its
        // slot.
        const float delay = 0.2f + 0.3f * static_cast<float>(i);
        PlaySfx("Sounds/sfx_appear", delay);
        platform::Transform* t = view->GetTransform();
        view->GetGameObject()->SetActive(true);
        // The slot is active during its delay, so it starts at scale zero to stay unseen until it
        // grows.
        t->SetLocalScale({0, 0, 0});
        // An earlier reveal still running on this slot would fight over its scale. SetTarget at
        // the end ties the new sequence to the transform for the same purpose.
        platform::Tweens::Kill(t);
        auto grow = platform::Tweens::Scale(t, 1.2f, 0.2f);
        grow->SetDelay(delay);
        auto settle = platform::Tweens::Scale(t, 1.0f, 0.1f);
        settle->SetEase(platform::Ease::OutQuad);
        settle->OnComplete(Life().Bind([this, once] {
            if (!*once) return;
            *once = false;
            if (_onReceiveRewardCallback) _onReceiveRewardCallback();
        }));
        auto sequence = platform::Tweens::NewSequence();
        sequence->Append(grow);
        sequence->Append(settle);
        sequence->SetTarget(t);
    }
}

void ResultPopup::OnUGUIUpdate(float) {}

// Finishes the current stage at once and tells the caller that the click is used up. During the
// small stage this leads into the large one, so a further click may be needed to finish that and
// another to close.
bool ResultPopup::_CompleteTally() {
    if (_tweenerStar && _tweenerStar->IsActive() && !_tweenerStar->IsComplete()) {
        // Own reference to the tween, because completing the small stage assigns _tweenerStar and
        // could otherwise release the tween while it is still at work.
        platform::TweenPtr running = _tweenerStar;
        running->Complete();
        return true;
    }
    return false;
}

void ResultPopup::_OnClickQuit(platform::PointerEventData&) {
    if (_CompleteTally()) {
        AnalyticsManager::LogClickResultPopupQuitEarly();
        return;
    }
    AnalyticsManager::LogClickResultPopupQuit();
    Hide();
}

void ResultPopup::_OnClickRestart(platform::PointerEventData&) {
    if (_CompleteTally()) {
        AnalyticsManager::LogClickResultPopupRestartEarly();
        return;
    }
    AnalyticsManager::LogClickResultPopupRestart();
    // Cleared before Hide, since OnUGUIInvisible runs the quit callback if one is still set; a
    // restart would then count as a quit as well. _OnClickNext does the same.
    _onClickQuitCallback = nullptr;
    Hide();
    if (_onClickRestartCallback) _onClickRestartCallback();
}

void ResultPopup::_OnClickNext(platform::PointerEventData&) {
    if (_CompleteTally()) {
        AnalyticsManager::LogClickResultPopupNextEarly();
        return;
    }
    AnalyticsManager::LogClickResultPopupNext();
    _onClickQuitCallback = nullptr;
    Hide();
    if (_onClickNextCallback) _onClickNextCallback();
}

void ResultPopup::OnUGUIBackKey() {
    // The back key acts as Quit, including finishing a running stage first. The event can be blank
    // because _OnClickQuit does not read it.
    platform::PointerEventData e;
    _OnClickQuit(e);
}

void ResultPopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();  // drops the button listeners
    _banners.HideAll();
    // Ends a tally still running when the popup closes, so it does not go on counting behind the
    // next screen.
    if (_tweenerStar) {
        _tweenerStar->Kill();
        _tweenerStar.reset();
    }
    if (MySoundManager* sound = MySoundManager::Instance()) sound->ResumeBGM();
    GameCenterManager::Synchronize();
}

bool ResultPopup::OnUGUIInvisible() {
    const bool done = MyUGUIPopup::OnUGUIInvisible();
    if (done && _onClickQuitCallback) {
        // Moved out and cleared before the call, so it runs once and the handler may set new
        // callbacks on this popup without having them wiped afterwards.
        Callback quit = std::move(_onClickQuitCallback);
        _onClickQuitCallback = nullptr;
        quit();
    }
    return done;
}
