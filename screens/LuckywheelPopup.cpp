/*
 * Runs a free gift from the spin to the closing of the popup. The click on spin draws the result
 * first and then turns the wheel to match it. When the wheel stops, the base reward and the next
 * gift time go into the profile, before the receive buttons appear. Taking the base reward
 * therefore just plays the icon flight, while the larger reward, given after an ad, adds the
 * difference. _isRewardCollected lets one of these two paths through, and both use the time
 * returned by _Collect to delay Hide.
 */
#include "screens/LuckywheelPopup.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "content/MySoundManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyTime.h"
#include "foundation/MyUtilitiesLookup.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "screens/ScreenClicks.h"
#include "screens/ScreenTexts.h"
#include "services/AnalyticsManager.h"
#include "services/GameCenterManager.h"
#include "services/MyAdsManager.h"
#include "services/OfferPreload.h"
#include "ui/MyUGUIManager.h"
#include "ui/MyUGUIPopupDialogs.h"

namespace {

using EEase = MyEasing::EEase;

// _Collect picks a curve by icon index modulo 10, so neighbouring icons take different paths and
// the eleventh repeats the first. The array size and that modulo must change together.
constexpr EEase kFlightEases[10] = {EEase::InCirc, EEase::OutCirc, EEase::InQuad,   EEase::OutQuad,
                                    EEase::InExpo, EEase::OutBack, EEase::InQuint,  EEase::OutInSine,
                                    EEase::InSine, EEase::OutQuint};

void PlaySfx(const std::string& path) {
    if (MySoundManager* sound = MySoundManager::Instance()) sound->PlaySFX(path, 0, 1);
}

void LoadInterstitialHigh() {
    MyAdsManager::Instance()->LoadInterstitialAd(
        AnalyticsManager::GetRemoteConfigInterstitialHigh(),
        [] { AnalyticsManager::LogAdsInterstitialHighLoadSucceed(1); },
        [] { AnalyticsManager::LogAdsInterstitialHighLoadFailed(1); });
}

void SetActive(platform::GameObject* go, bool active) {
    if (go != nullptr) go->SetActive(active);
}

// With a duration of 0 the button becomes active but stays at scale zero, invisible until
// something else scales it up. _DoShowReceiveButtons relies on this for the plain receive button.
void PopIn(MyUGUIButton* button, float duration) {
    if (button == nullptr) return;
    button->GetGameObject()->SetActive(true);
    button->GetTransform()->SetLocalScale({0, 0, 0});
    if (duration > 0) platform::Tweens::Scale(button->GetTransform(), 1.0f, duration);
}

}  // namespace

// ---- icon flight ----

void LuckywheelCollectView::Deserialize(const nlohmann::json& fields, platform::TemplateContext& ctx) {
    platform::Component::Deserialize(fields, ctx);
    ctx.Ref(fields, "imageItem", _imageItem);
}

void LuckywheelCollectView::OnCloned(platform::CloneMap& map) { map.Remap(_imageItem); }

// Arms one flight. Setting _moveTime back to 0 is what lets a used icon fly again, because Update
// stops moving it once _moveTime reaches _duration. If no sprite is found, the image keeps the one
// it had.
void LuckywheelCollectView::SetCurvePath(EGameItemType itemType, MyEasing::EEase ease, float delayTime,
                                         float duration, platform::Vector3 fromPos, platform::Vector3 toPos) {
    if (!_imageItem) _imageItem = GetComponent<platform::Image>();
    if (platform::Image* image = _imageItem.Get()) {
        if (auto sprite = AssetManager::Instance()->GetSpriteItem(itemType)) image->SetSprite(sprite);
    }
    _delayTime = delayTime;
    _duration = duration;
    _moveTime = 0;
    GetTransform()->SetPosition(fromPos);
    _toPosition = toPos;
    const auto points = MyEasing::GetBezierPoints(ease, {fromPos.x, fromPos.y}, {toPos.x, toPos.y});
    // Slots the easing gives no point for are filled with the target, so a short list still ends
    // at the collect point. With two points, slots 2 and 3 both become the target; points past the
    // fourth are ignored.
    for (std::size_t i = 0; i < _bezierPoints.size(); ++i)
        _bezierPoints[i] = i < points.size() ? points[i] : platform::Vector2{toPos.x, toPos.y};
}

void LuckywheelCollectView::Update() {
    platform::Image* image = _imageItem.Get();
    const float dt = platform::Time::DeltaTime();
    if (_delayTime > 0) {
        // Just the image is turned off during the delay, since this same Update has to keep
        // running to count it down. The frame that uses up the delay also returns, so movement
        // starts on the next one.
        if (image != nullptr) image->SetEnabled(false);
        _delayTime -= dt;
        return;
    }
    if (_moveTime >= _duration) return;
    if (image != nullptr) image->SetEnabled(true);
    _moveTime += dt;
    // The elapsed share of the flight is remapped before it serves as the curve parameter, so the
    // icon's pace is set here and its path by the four points.
    const float t = MyEasing::GetTimeByDistance(EEase::InQuad, _duration > 0 ? _moveTime / _duration : 1.0f);
    auto p3 = [](platform::Vector2 v) { return platform::Vector3{v.x, v.y, 0}; };
    const platform::Vector3 at = MyBezier::GetCubicBezierPoint(p3(_bezierPoints[0]), p3(_bezierPoints[1]),
                                                               p3(_bezierPoints[2]), p3(_bezierPoints[3]), t);
    GetTransform()->SetPosition(at);
    const float dx = at.x - _toPosition.x, dy = at.y - _toPosition.y, dz = at.z - _toPosition.z;
    // The flight ends when its time is up or when the icon is within 1 unit of the target,
    // whichever comes first. The curve lies at z 0, so a target more than 1 unit away in z leaves
    // the time limit to end it.
    if (_moveTime >= _duration || std::sqrt(dx * dx + dy * dy + dz * dz) <= 1.0f) {
        const float now = static_cast<float>(platform::Time::GameTime());
        // _lastPlaySfxTime is shared by all icons, which keeps the sounds at least 0.1 s apart.
        // Stars leave 0.05 s apart, so many of them land silently.
        if (now - _lastPlaySfxTime >= 0.1f) {
            PlaySfx("Sounds/sfx_collect_gift");
            _lastPlaySfxTime = now;
        }
        // An early arrival has to count as finished too, so that IsArrived reports true.
        _moveTime = _duration;
        GetGameObject()->SetActive(false);
    }
}

// ---- popup ----

LuckywheelPopup::LuckywheelPopup(EPopupID id, std::string prefabNameCanvas, bool isFloat, bool isRepeatable)
    : MyUGUIPopup(id, std::move(prefabNameCanvas), isFloat, isRepeatable) {}

platform::Random& LuckywheelPopup::RandomSource() { return _random != nullptr ? *_random : platform::Random::Default(); }

// At 45 degrees a step, 32 to 39 means four full turns plus the segment: 32 gives 1440 degrees and
// segment 0, 39 gives 1755 degrees and segment 7.
int LuckywheelPopup::DrawRotate(platform::Random& random) { return random.Range(32, 40); }

LuckywheelPopup::Reward LuckywheelPopup::RewardOfSegment(int segment, int highestLevel, platform::Random& random) {
    Reward r;
    r.quantity = 1;
    r.quantityMore = 4;
    const DataManager& data = DataManager::Instance();
    // The double modulo brings negative input into 0 to 7 as well: -1 becomes 7, and 8 becomes 0.
    switch (((segment % 8) + 8) % 8) {
        case 0: r.type = EGameItemType::Rocket; r.quantityMore = 3; break;
        case 1:
        case 7:
            r.type = EGameItemType::Star;
            // Stars are the one reward whose base amount depends on the level. The larger amount
            // is three times the base, so a base of 10 offers 30.
            r.quantity = data.GetItemStar(EGameItemType::Search, highestLevel);
            r.quantityMore = 3 * r.quantity;
            break;
        case 2: r.type = EGameItemType::Shuffle; r.quantityMore = 5; break;
        case 3: r.type = EGameItemType::Search; r.quantityMore = 4; break;
        case 4:
            r.type = EGameItemType::Star;
            r.quantity = data.GetItemStar(EGameItemType::ExtraTime, highestLevel);
            r.quantityMore = 3 * r.quantity;
            break;
        // Gives 3 or 4 with equal odds. This segment takes a second draw from the generator, so
        // with a seeded one the draws that follow shift by one.
        case 5: r.type = EGameItemType::ExtraTime; r.quantityMore = random.Range(0, 100) % 2 + 3; break;
        case 6: r.type = EGameItemType::DestroyBomb; r.quantityMore = 4; break;
        default: break;
    }
    return r;
}

void LuckywheelPopup::OnUGUIInit() {
    MyUGUIPopup::OnUGUIInit();
    platform::GameObject* root = GameObject();
    auto find = [root](const char* path) {
        platform::GameObject* go = MyUtilities::FindObject(root, path);
        // A missing object is reported and leaves an empty handle, which later code tests, so the
        // popup keeps working without that part.
        if (go == nullptr)
            platform::Log::Warning(std::string("[LuckywheelPopup] OnUGUIInit(): the layout has no \"") + path + "\".");
        return platform::Handle<platform::GameObject>(go);
    };
    _gameObjectWheel = find("Container/Luckywheel/Wheel/Wheel");
    _gameObjectWinSlot = find("Container/Luckywheel/WinEffect");
    _gameObjectCollectEndPosition = find("CollectEndPosition");
    _gameObjectCollects = find("Container/Collects");
    auto button = [&find](const char* path) {
        platform::GameObject* go = find(path).Get();
        return platform::Handle<MyUGUIButton>(go ? go->GetComponent<MyUGUIButton>() : nullptr);
    };
    _buttonSpin = button("Container/ButtonSpin");
    _buttonReceive = button("Container/ButtonReceive");
    _buttonReceiveMore = button("Container/ButtonReceiveMore");
    // Emptied first so that a repeated init does not list the icons twice. The order of the
    // children becomes the order in which the icons take off.
    _collectViews.clear();
    if (platform::GameObject* collects = _gameObjectCollects.Get()) {
        for (platform::Transform* child : collects->GetTransform()->Children()) {
            auto* view = child->GetGameObject()->GetComponent<LuckywheelCollectView>();
            if (view != nullptr) _collectViews.emplace_back(view);
        }
    }
}

void LuckywheelPopup::OnUGUIEnter() {
    MyUGUIPopup::OnUGUIEnter();
    ListenClicks(*this, {{_buttonSpin.Get(), &LuckywheelPopup::_OnClickSpin},
                         {_buttonReceive.Get(), &LuckywheelPopup::_OnClickReceive},
                         {_buttonReceiveMore.Get(), &LuckywheelPopup::_OnClickReceiveMore}});
    for (auto& view : _collectViews) {
        if (auto* v = view.Get()) v->GetGameObject()->SetActive(false);
    }
    SetActive(_gameObjectWinSlot.Get(), false);
    // The buttons start hidden and come back through PopIn: spin once the popup is fully visible,
    // the two receive buttons after the wheel has stopped.
    for (MyUGUIButton* b : {_buttonSpin.Get(), _buttonReceive.Get(), _buttonReceiveMore.Get()}) {
        if (b != nullptr) b->GetGameObject()->SetActive(false);
    }
    _Preload();
}

void LuckywheelPopup::_Preload() { OfferPreload::Preload(); }

bool LuckywheelPopup::OnUGUIVisible() {
    const bool done = MyUGUIPopup::OnUGUIVisible();
    // Waits until the base class reports that the opening is done, so a spin cannot be started by
    // click before that.
    if (done) PopIn(_buttonSpin.Get(), 0.2f);
    return done;
}

void LuckywheelPopup::OnUGUIUpdate(float) {}

void LuckywheelPopup::OnUGUIExit() {
    MyUGUIPopup::OnUGUIExit();  // drops the buttons' listeners
    // Restocks ads for next time, rewarded first. If one has to be loaded, the interstitial is
    // requested from its success callback, so a failed load requests none here. If a rewarded ad
    // is already there or on its way, the interstitial is checked directly.
    if (!OfferPreload::IsRewardedReadyOrLoading()) {
        MyAdsManager::Instance()->LoadRewardedAd(
            AnalyticsManager::GetRemoteConfigRewardedVideoHigh(),
            [] {
                AnalyticsManager::LogAdsVideoHighLoadSucceed(1);
                LoadInterstitialHigh();
            },
            [] { AnalyticsManager::LogAdsVideoHighLoadFailed(1); });
    } else if (!OfferPreload::IsInterstitialReadyOrLoading()) {
        LoadInterstitialHigh();
    }
    GameCenterManager::Synchronize();
}

bool LuckywheelPopup::OnUGUIInvisible() { return MyUGUIPopup::OnUGUIInvisible(); }

// Overridden as empty so the back key does not close the popup in the middle of a spin or before
// the reward is taken.
void LuckywheelPopup::OnUGUIBackKey() {}

void LuckywheelPopup::_OnClickSpin(platform::PointerEventData&) {
    PlaySfx("Sounds/sfx_spinning");
    // The result is fixed here, before anything moves. The same number sets the wheel's final
    // angle and the reward, so the segment shown and the one paid agree.
    const int rotate = DrawRotate(RandomSource());
    // Hidden at once, so a second click cannot start another spin while the wheel turns.
    SetActive(_buttonSpin ? _buttonSpin->GetGameObject() : nullptr, false);
    platform::GameObject* wheel = _gameObjectWheel.Get();
    // Without a wheel there is nothing to animate, but the player still gets the reward.
    if (wheel == nullptr) {
        _OnWheelStopped(rotate);
        return;
    }
    platform::Transform* wheelT = wheel->GetTransform();
    platform::Handle<platform::Transform> wheelH(wheelT);
    // The parent turns as well, for extra speed at the start. It ends at 720 degrees, a multiple
    // of 360, so it does not shift the segment the wheel stops on, and it finishes 2 s before the
    // wheel.
    if (platform::Transform* parent = wheelT->Parent()) {
        platform::Handle<platform::Transform> parentH(parent);
        platform::Tweens::To([parentH] { return parentH ? parentH->LocalRotationZ() : 0.0f; },
                             [parentH](float z) { if (parentH) parentH->SetLocalRotationZ(z); }, 720.0f, 3.0f)
            ->SetTarget(parent);
    }
    // The end value is an absolute angle: a draw of 35 gives 1575 degrees, which is four turns
    // plus 135, or segment 3. The lambdas hold handles, so they do nothing if the wheel is
    // destroyed during the tween.
    auto spin = platform::Tweens::To([wheelH] { return wheelH ? wheelH->LocalRotationZ() : 0.0f; },
                                     [wheelH](float z) { if (wheelH) wheelH->SetLocalRotationZ(z); },
                                     static_cast<float>(rotate) * 45.0f, 5.0f);
    spin->SetEase(platform::Ease::OutCubic);
    spin->SetTarget(wheelT);
    spin->OnComplete(Life().Bind([this, rotate] { _OnWheelStopped(rotate); }));
}

void LuckywheelPopup::_OnWheelStopped(int rotate) {
    PlaySfx("Sounds/sfx_spin_end");
    // Reopens the reward for this spin; it must be false before the receive buttons can be
    // clicked.
    _isRewardCollected = false;
    ProfileManager& profile = ProfileManager::Instance();
    const Reward reward = RewardOfSegment(rotate % 8, profile.GetHighestLevel(), RandomSource());
    // Kept in fields because the click handlers and ad callbacks need the reward long after this
    // call has returned.
    _rewardType = reward.type;
    _rewardQuantity = reward.quantity;
    _rewardQuantityMore = reward.quantityMore;
    const std::string quantity = ScreenTexts::Text("QUANTITY");
    // Each reward button shows what it gives beside its amount.
    const auto icon = AssetManager::Instance()->GetSpriteItem(_rewardType);
    if (auto* b = _buttonReceiveMore.Get()) {
        b->SetText(ScreenTexts::Format(quantity, _rewardQuantityMore));
        b->SetIcon(icon);
    }
    if (auto* b = _buttonReceive.Get()) {
        b->SetText(ScreenTexts::Format(quantity, _rewardQuantity));
        b->SetIcon(icon);
    }
    SetActive(_gameObjectWinSlot.Get(), true);

    // The base amount is credited now, not on the receive click, so it does not depend on the
    // player pressing a button. _OnClickReceive must therefore not add it again.
    profile.SetItem(_rewardType, profile.GetItem(_rewardType) + _rewardQuantity);
    profile.SetFreeGiftAfterSeconds(MyLocalTime::CurrentUnixTime(), AnalyticsManager::GetRemoteConfigFreeGiftSecond());
    profile.SetFreeGiftQuantity(profile.FreeGiftQuantity() + 1);

    MyCoroutiner::Start(_DoShowReceiveButtons(), Life());
}

// The win highlight for 1.1 s, then the receive-more button, and the receive
// button 1.5 s later.
platform::Routine LuckywheelPopup::_DoShowReceiveButtons() {
    co_await platform::WaitForSeconds(1.1);
    SetActive(_gameObjectWinSlot.Get(), false);
    PopIn(_buttonReceiveMore.Get(), 0.2f);
    // Made active at scale zero; the tween after the next wait makes it visible, which gives the
    // larger offer a head start of 1.5 s.
    PopIn(_buttonReceive.Get(), 0.0f);
    co_await platform::WaitForSeconds(1.5);
    // Fetched again after the wait, since the buttons may have gone in the meantime. If the
    // receive-more button is already hidden, the reward has been taken and the plain button stays
    // small.
    MyUGUIButton* more = _buttonReceiveMore.Get();
    MyUGUIButton* receive = _buttonReceive.Get();
    if (more != nullptr && more->GetGameObject()->ActiveSelf() && receive != nullptr)
        platform::Tweens::Scale(receive->GetTransform(), 1.0f, 0.4f);
}

void LuckywheelPopup::_HideLater(float seconds) {
    MyCoroutiner::ExecuteAfterDelayTime(seconds, [this] { Hide(); }, Life());
}

void LuckywheelPopup::_OnClickReceive(platform::PointerEventData&) {
    if (_isRewardCollected) return;
    _isRewardCollected = true;
    AnalyticsManager::LogClickFreeGiftReceive();
    SetActive(_buttonReceive ? _buttonReceive->GetGameObject() : nullptr, false);
    SetActive(_buttonReceiveMore ? _buttonReceiveMore->GetGameObject() : nullptr, false);
    // The cap of 25 limits the icons, not the reward: 40 stars were credited in full when the
    // wheel stopped, yet at most 25 fly.
    _HideLater(_Collect(_rewardType, std::min(_rewardQuantity, 25)));
}

void LuckywheelPopup::_CollectMore() {
    if (_isRewardCollected) return;
    _isRewardCollected = true;
    ProfileManager& profile = ProfileManager::Instance();
    // The base amount is already in the profile, so just the rest is added: with 1 and 4 this adds
    // 3, for a total of 4.
    profile.SetItem(_rewardType, profile.GetItem(_rewardType) + (_rewardQuantityMore - _rewardQuantity));
    SetActive(_buttonReceive ? _buttonReceive->GetGameObject() : nullptr, false);
    SetActive(_buttonReceiveMore ? _buttonReceiveMore->GetGameObject() : nullptr, false);
    _HideLater(_Collect(_rewardType, std::min(_rewardQuantityMore, 50)));
}

void LuckywheelPopup::_OnClickReceiveMore(platform::PointerEventData&) {
    MyAdsManager* ads = MyAdsManager::Instance();
    MyUGUIManager* manager = MyUGUIManager::Instance();
    // Ads report back later, when the popup may have closed, so the one callback that uses this
    // popup is bound to Life(). The other lambdas capture no popup state and look up the managers
    // again when they run.
    const std::function<void()> collect = Life().Bind([this] { _CollectMore(); });
    auto hideIndicator = [] {
        if (MyUGUIManager* m = MyUGUIManager::Instance()) m->HideLoadingIndicator(0.15f);
    };
    auto resume = [] {
        if (MySoundManager* sound = MySoundManager::Instance()) sound->ResumeBGM();
    };
    // A rewarded ad is preferred, an interstitial is the fallback, and a message is shown when
    // neither is loaded.
    if (ads != nullptr && ads->IsRewardedAdLoaded()) {
        if (manager) manager->ShowLoadingIndicator(3.0f);
        if (MySoundManager* sound = MySoundManager::Instance()) sound->PauseBGM();
        ads->ShowRewardedAd(
            [hideIndicator] {
                AnalyticsManager::LogAdsVideoFreeGiftStart();
                hideIndicator();
            },
            [collect] {
                AnalyticsManager::LogAdsVideoFreeGiftFinish();
                collect();
            },
            [] { AnalyticsManager::LogAdsVideoFreeGiftFail(); }, [] { AnalyticsManager::LogAdsVideoFreeGiftSkip(); },
            [hideIndicator, resume] {
                hideIndicator();
                resume();
            });
        return;
    }
    if (ads != nullptr && ads->IsInterstitialAdLoaded()) {
        if (manager) manager->ShowLoadingIndicator(3.0f);
        if (MySoundManager* sound = MySoundManager::Instance()) sound->PauseBGM();
        ads->ShowInterstitialAd(
            [hideIndicator] {
                AnalyticsManager::LogAdsInterstitialFreeGiftStart();
                hideIndicator();
            },
            [hideIndicator, resume, collect] {
                hideIndicator();
                resume();
                collect();
            });
        return;
    }
    // Nothing is marked as collected and both receive buttons stay, so after the message the
    // player can try again or take the base reward. The preload at the end prepares for that
    // retry.
    AnalyticsManager::LogAdsVideoFreeGiftUnavailable();
    AnalyticsManager::LogAdsInterstitiallFreeGiftUnavailable();
    hideIndicator();
    if (manager) {
        if (auto* dialog = dynamic_cast<MyUGUIPopup1Button*>(manager->ShowPopup(EPopupID::Dialog1ButtonPopup)))
            dialog->SetData(ScreenTexts::Text("NO_VIDEO_AVAILABLE_POPUP_TITLE"),
                            ScreenTexts::Text("NO_VIDEO_AVAILABLE_POPUP_BODY"), ScreenTexts::Text("BUTTON_OK"),
                            nullptr, true);
    }
    _Preload();
}

float LuckywheelPopup::_Collect(EGameItemType itemType, int quantity) {
    // Stars come in larger numbers, so they leave closer together to keep the whole flight short.
    const float spacing = itemType == EGameItemType::Star ? 0.05f : 0.2f;
    platform::GameObject* from = _gameObjectCollects.Get();
    platform::GameObject* to = _gameObjectCollectEndPosition.Get();
    const platform::Vector3 fromPos = from ? from->GetTransform()->Position() : platform::Vector3{};
    const platform::Vector3 toPos = to ? to->GetTransform()->Position() : platform::Vector3{};
    int started = 0;
    // The layout's icon count is a further limit: a larger quantity simply shows fewer icons than
    // its number.
    for (int i = 0; i < quantity && i < static_cast<int>(_collectViews.size()); ++i) {
        LuckywheelCollectView* view = _collectViews[static_cast<std::size_t>(i)].Get();
        if (view == nullptr) continue;
        // The icon must be active for its Update to run; it switches itself off again on landing.
        view->GetGameObject()->SetActive(true);
        view->SetCurvePath(itemType, kFlightEases[i % 10], spacing * static_cast<float>(i), 1.0f, fromPos, toPos);
        ++started;
    }
    // One spacing per icon plus the 1 s flight. Four items at 0.2 s give 1.8 s, while the last
    // leaves at 0.6 s and lands by about 1.6 s, so the popup closes shortly after. With no icons
    // the result is still 1 s.
    return spacing * static_cast<float>(started) + 1.0f;
}
