/*
 * Drives the ads manager against a scripted ads service and checks which callbacks arrive, in what
 * order and after how many frames. Most tests load an ad, answer the load, run three frames for
 * the delivery, show the ad, raise its events and run three frames again. Recorded callbacks
 * append their names to one shared list, which is compared as a whole, so a missing, extra or
 * misplaced call fails. Further tests cover the choice of the unit id, initialization, flows with
 * two possible ends, the loads on return from the background and a manager built from a template.
 */
#include <string>
#include <thread>
#include <vector>

#include "ServicesFixture.h"
#include "foundation/MyTime.h"
#include "services/OneShotFlow.h"
#include "services/ReOpenAdsManager.h"

namespace {

using platform::AdFormat;
using Strings = std::vector<std::string>;

// Shares the manager and the list of recorded calls with the fixtures derived from it. The object
// under test is MyAdsManager; this class only has a similar name.
class AdsManager : public ServicesFixture {
protected:
    MyAdsManager* manager = nullptr;
    Strings calls;

    // The base set-up must come first, since it provides the engine and the service. The step gets
    // the manager's first frame out of the way, so that the frame counts in the tests start from a
    // running manager.
    void SetUp() override {
        ServicesFixture::SetUp();
        manager = MyAdsManager::Instance();
        engine.Step();  // the manager's first frame
    }

    // The name is captured by value because the callback runs frames later, when the argument is
    // gone.
    MyAdsManager::Callback Record(std::string name) {
        return [this, name] { calls.push_back(name); };
    }

    // Frames until the recorded calls change; -1 when nothing arrives within 10.
    int FramesUntilCall() {
        // Only the size is compared, so calls made before this point do not count. A call that
        // arrives during the third step gives 3.
        const std::size_t before = calls.size();
        for (int frame = 1; frame <= 10; ++frame) {
            engine.Step();
            if (calls.size() != before) return frame;
        }
        return -1;
    }

    // Leaves "loaded" or "failed" in the list as well, which is why tests clear the list before
    // they look at a show.
    void LoadRewarded(bool isSuccess) {
        manager->LoadRewardedAd("unit-r", Record("loaded"), Record("failed"));
        ads.CompleteLoad(AdFormat::Rewarded, isSuccess);
        engine.RunFrames(3);
    }
};

// The service may answer on a thread of its own, yet the callback has to run on the thread that
// steps the engine.
TEST_F(AdsManager, ALoadResultReachesTheCallbackOnTheThirdFrameOnTheMainThread) {
    std::thread::id callbackThread;
    manager->LoadRewardedAd("unit-r", [&] { callbackThread = std::this_thread::get_id(); calls.push_back("loaded"); },
                            Record("failed"));
    EXPECT_TRUE(manager->IsRewardedAdLoading());
    // Joining at once fixes the order: the answer is complete before the flag is read and before
    // the first frame is counted.
    std::thread sdk([this] { ads.CompleteLoad(AdFormat::Rewarded, true); });
    sdk.join();
    EXPECT_TRUE(manager->IsRewardedAdLoading());  // cleared only when the delivery fires
    EXPECT_EQ(FramesUntilCall(), 3);
    EXPECT_EQ(calls, Strings{"loaded"});
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_FALSE(manager->IsRewardedAdLoading());
    EXPECT_TRUE(manager->IsRewardedAdLoaded());
}

// Unlike the rewarded format, the loading flag drops as soon as the answer comes in, before any
// frame. The callback itself still takes three frames.
TEST_F(AdsManager, AnInterstitialClearsItsLoadingFlagWhenTheResultArrives) {
    manager->LoadInterstitialAd("unit-i", Record("loaded"), Record("failed"));
    ads.CompleteLoad(AdFormat::Interstitial, false);
    EXPECT_FALSE(manager->IsInterstitialAdLoading());
    EXPECT_EQ(FramesUntilCall(), 3);
    EXPECT_EQ(calls, Strings{"failed"});
    EXPECT_FALSE(manager->IsInterstitialAdLoaded());
}

// The pending callbacks are kept once for the format, not once for each request. The second load
// replaces them, so the first caller hears nothing, not even a failure.
TEST_F(AdsManager, ANewerLoadTakesOverTheCallbacks) {
    manager->LoadRewardedAd("unit-a", Record("first loaded"), Record("first failed"));
    manager->LoadRewardedAd("unit-b", Record("second loaded"), Record("second failed"));
    ads.CompleteLoad(AdFormat::Rewarded, true);
    engine.RunFrames(3);
    EXPECT_EQ(calls, Strings{"second loaded"});
}

// The first event has used up one frame of its count when the second arrives. Delivery still takes
// three full frames from there, four after the first event, and happens once.
TEST_F(AdsManager, AnEventRepeatedWhileCountingIsDeliveredOnce) {
    LoadRewarded(true);
    calls.clear();
    manager->ShowRewardedAd(Record("opened"), Record("earned"), Record("failed to open"), Record("skipped"),
                            Record("closed"));
    ads.Open(AdFormat::Rewarded);
    engine.Step();
    ads.Open(AdFormat::Rewarded);  // restarts the count
    EXPECT_EQ(FramesUntilCall(), 3);
    engine.RunFrames(5);
    EXPECT_EQ(calls, Strings{"opened"});
}

// One way for a video to end, with the complete list of calls expected in order.
struct CloseCase {
    const char* name;
    bool isRewarded;
    Strings calls;
};

class AdsManagerClose : public AdsManager, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AdsManagerClose, AClosedVideoCallsEarnedOrSkippedThenClosed) {
    LoadRewarded(true);
    calls.clear();
    // Pins the clock to a known time before the show, so the hide time checked below comes from
    // the same clock.
    engine.Headless()->SetWallClock(1'800'000'000'000);
    manager->ShowRewardedAd(Record("opened"), Record("earned"), Record("failed to open"), Record("skipped"),
                            Record("closed"));
    EXPECT_TRUE(manager->IsRewardedAdLoaded());  // true while showing
    ads.Open(AdFormat::Rewarded);
    // The reward has to come before the close, because the close decides between the earned and
    // the skipped callback.
    if (GetParam().isRewarded) ads.Reward();
    ads.Close(AdFormat::Rewarded);
    // All the events are raised without a frame between them. Each is delivered by the third
    // frame, and their order is kept.
    engine.RunFrames(3);
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(manager->LastRewardedHideTimestamp(), MyLocalTime::CurrentUnixTime());
    EXPECT_FALSE(manager->IsRewardedAdLoaded());  // used: the caller loads the next one
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerClose,
                         ::testing::Values(CloseCase{"Rewarded", true, {"opened", "earned", "closed"}},
                                           CloseCase{"Skipped", false, {"opened", "skipped", "closed"}}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The first show earns its reward. If that flag were carried over, the second show, closed without
// a reward, would call "earned" and pay for a skipped video. The first show also proves that all
// five callbacks may be null.
TEST_F(AdsManager, TheEarnedFlagIsClearedAtEachShow) {
    LoadRewarded(true);
    manager->ShowRewardedAd(nullptr, nullptr, nullptr, nullptr, nullptr);
    ads.Reward();
    ads.Close(AdFormat::Rewarded);
    engine.RunFrames(3);
    LoadRewarded(true);
    calls.clear();
    manager->ShowRewardedAd(nullptr, Record("earned"), nullptr, Record("skipped"), nullptr);
    ads.Close(AdFormat::Rewarded);
    engine.RunFrames(3);
    EXPECT_EQ(calls, Strings{"skipped"});
}

// A failed opening is followed by "closed" and by neither "earned" nor "skipped", so a caller that
// waits for the close still goes on.
TEST_F(AdsManager, AFailedOpenEndsTheShowingAndFreesTheFormat) {
    LoadRewarded(true);
    calls.clear();
    manager->ShowRewardedAd(Record("opened"), Record("earned"), Record("failed to open"), Record("skipped"),
                            Record("closed"));
    ads.FailToOpen(AdFormat::Rewarded);
    engine.RunFrames(3);
    EXPECT_EQ(calls, (Strings{"failed to open", "closed"}));
    EXPECT_FALSE(manager->IsRewardedAdLoaded());
    // A later failed load leaves nothing to show, and a show does nothing.
    LoadRewarded(false);
    EXPECT_FALSE(manager->IsRewardedAdLoaded());
    calls.clear();
    // With no ad loaded this show is dropped: it does not reach the service, and the close raised
    // afterwards calls nobody. The show count stays at 1, from the first part of the test.
    manager->ShowRewardedAd(Record("opened"), nullptr, Record("failed to open"), nullptr, Record("closed"));
    ads.Close(AdFormat::Rewarded);
    engine.RunFrames(5);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded), 1);
}

// The first close is fully delivered before the second reward and close come in. They belong to a
// showing that has ended, so the list stays as it was.
TEST_F(AdsManager, ARewardIsPaidOnceWhenTheSdkClosesTwice) {
    LoadRewarded(true);
    calls.clear();
    manager->ShowRewardedAd(Record("opened"), Record("earned"), nullptr, Record("skipped"), Record("closed"));
    ads.Open(AdFormat::Rewarded);
    ads.Reward();
    ads.Close(AdFormat::Rewarded);
    engine.RunFrames(3);
    ads.Reward();
    ads.Close(AdFormat::Rewarded);
    engine.RunFrames(5);
    EXPECT_EQ(calls, (Strings{"opened", "earned", "closed"}));
}

TEST_F(AdsManager, EventsOfADestroyedAdReachNobody) {
    LoadRewarded(true);
    manager->ShowRewardedAd(nullptr, Record("first earned"), nullptr, nullptr, Record("first closed"));
    // Keeps hold of the first ad so that its events can still be raised after the manager has
    // replaced it.
    const auto first = ads.ShownAd(AdFormat::Rewarded);
    // The first video is left on screen; the next load replaces it.
    LoadRewarded(true);
    EXPECT_TRUE(first->IsDestroyed());
    calls.clear();
    manager->ShowRewardedAd(Record("second opened"), Record("second earned"), nullptr, Record("second skipped"),
                            Record("second closed"));
    // Late events from the replaced ad. If they were taken as events of the current one, they
    // would run the second show's callbacks and end it early.
    first->RaiseOpened();
    first->RaiseClosed();
    engine.RunFrames(5);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(manager->IsRewardedAdLoaded());  // the second one is still showing
    // The second showing still works in full after the stray events. It has no reward, hence
    // "skipped".
    ads.Open(AdFormat::Rewarded);
    ads.Close(AdFormat::Rewarded);
    engine.RunFrames(3);
    EXPECT_EQ(calls, (Strings{"second opened", "second skipped", "second closed"}));
}

// Only "closed" is called and not "opening". A flow that continues from the close callback
// therefore does not stall when the ad cannot open.
TEST_F(AdsManager, AnInterstitialThatFailsToOpenIsNoLongerLoadedAndItsFlowGoesOn) {
    manager->LoadInterstitialAd("unit-i", nullptr, nullptr);
    ads.CompleteLoad(AdFormat::Interstitial, true);
    engine.RunFrames(3);
    manager->ShowInterstitialAd(Record("opening"), Record("closed"));
    // The ad still counts as loaded between the show and its end; only the failure clears it.
    EXPECT_TRUE(manager->IsInterstitialAdLoaded());
    ads.FailToOpen(AdFormat::Interstitial);
    engine.RunFrames(3);
    EXPECT_EQ(calls, Strings{"closed"});
    EXPECT_FALSE(manager->IsInterstitialAdLoaded());
    EXPECT_FALSE(manager->IsInterstitialAdLoading());
}

// Both loads are started before either is answered, so two ads arrive for one place. The earlier
// one must be destroyed and not just forgotten.
TEST_F(AdsManager, TwoLoadsAnsweredInTurnKeepTheLaterAdAndDestroyTheEarlier) {
    for (const AdFormat format : {AdFormat::Rewarded, AdFormat::Interstitial}) {
        for (int i = 0; i < 2; ++i) {
            if (format == AdFormat::Rewarded)
                manager->LoadRewardedAd("unit", nullptr, nullptr);
            else
                manager->LoadInterstitialAd("unit", nullptr, nullptr);
        }
        ads.CompleteLoad(format, true);
        ads.CompleteLoad(format, true);
        engine.RunFrames(3);
        const auto created = ads.CreatedAds(format);
        // The entries are indexed next, so a wrong size has to stop the test here.
        ASSERT_EQ(created.size(), 2u);
        EXPECT_TRUE(created[0]->IsDestroyed());
        EXPECT_FALSE(created[1]->IsDestroyed());
    }
    // Checked after both formats have run: the interstitial loads have left the rewarded ad in
    // place.
    EXPECT_TRUE(manager->IsRewardedAdLoaded());
    EXPECT_TRUE(manager->IsInterstitialAdLoaded());
}

// An adapter whose network expires ads: the manager asks the ad itself.
TEST_F(AdsManager, AnAdTheNetworkExpiredIsNotLoaded) {
    class ExpiringAd final : public platform::FullScreenAd {
    public:
        using FullScreenAd::FullScreenAd;
        bool isExpired = false;
        // Expiry is added to the base class's own condition, so an ad that could not be shown
        // anyway does not become showable.
        bool CanShow() const override { return !isExpired && FullScreenAd::CanShow(); }
    };
    // The smallest service this test needs. It keeps the last ad within reach so that the test can
    // expire it, and it counts the shows that get through.
    class ExpiringAds final : public platform::AdsService {
    public:
        std::shared_ptr<ExpiringAd> ad;
        void Initialize(std::function<void()> done) override { done(); }
        void SetRequestConfiguration(bool) override {}
        void SetMediationConsent(const std::string&, bool) override {}
        void Load(AdFormat format, const std::string& unit, platform::AdLoadHandler onResult) override {
            ad = std::make_shared<ExpiringAd>(format, unit);
            // The answer comes from inside Load itself, before the manager's call returns. The
            // empty second argument goes with a successful result.
            onResult(ad, {});
        }
        void Show(const std::shared_ptr<platform::FullScreenAd>&, std::function<void()>) override { ++shows; }
        int shows = 0;
    } network;
    // The service is a static setting of the manager, and this one is a local object. The
    // fixture's service is put back at the end so that no pointer to it outlives the test.
    MyAdsManager::SetService(&network);
    manager->LoadRewardedAd("unit", nullptr, nullptr);
    engine.RunFrames(3);
    EXPECT_TRUE(manager->IsRewardedAdLoaded());
    // No event announces the expiry, so a flag stored at load time would still say loaded. Only
    // asking the ad at each query notices the change.
    network.ad->isExpired = true;
    EXPECT_FALSE(manager->IsRewardedAdLoaded());
    manager->ShowRewardedAd(Record("opened"), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(network.shows, 0);
    MyAdsManager::SetService(&ads);
}

// Not even the closed callback runs, so a caller that must go on has to check that an ad is loaded
// before it asks for a show.
TEST_F(AdsManager, AShowWithoutAReadyAdDoesNothing) {
    manager->ShowRewardedAd(Record("opened"), nullptr, nullptr, nullptr, Record("closed"));
    manager->ShowInterstitialAd(Record("opened"), Record("closed"));
    engine.RunFrames(5);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded), 0);
}

TEST_F(AdsManager, AShowDropsThePendingLoadCallbacks) {
    LoadRewarded(true);
    manager->LoadInterstitialAd("unit-i", Record("interstitial loaded"), nullptr);
    ads.CompleteLoad(AdFormat::Interstitial, true);
    engine.RunFrames(3);
    // The load callbacks have already run and are removed from the list, so what follows can only
    // come from the show and its events.
    calls.clear();
    manager->ShowInterstitialAd(Record("opened"), Record("closed"));
    ads.Open(AdFormat::Interstitial);
    ads.Close(AdFormat::Interstitial);
    engine.RunFrames(3);
    EXPECT_EQ(calls, (Strings{"opened", "closed"}));
}

// The old ad is destroyed when the new load starts, not when it is answered: no result is given
// here. This holds for an ad still on screen too, so a load should wait until the showing has
// ended.
TEST_F(AdsManager, ANewLoadDestroysThePreviousAd) {
    LoadRewarded(true);
    manager->ShowRewardedAd(nullptr, nullptr, nullptr, nullptr, nullptr);
    auto first = ads.ShownAd(AdFormat::Rewarded);
    manager->LoadRewardedAd("unit-r", nullptr, nullptr);
    EXPECT_TRUE(first->IsDestroyed());
}

// ---- unit ids: the four tiers end in the Low tier, the stored or default unit ----

TEST_F(AdsManager, TestModeIsOffUnlessAskedFor) {
    EXPECT_FALSE(manager->IsTestMode());
    // The form without a mode argument leaves test mode off, and the unit the caller names is
    // requested unchanged.
    manager->Initialize(nullptr);
    EXPECT_FALSE(manager->IsTestMode());
    manager->LoadRewardedAd("quillmere-rewarded-high2", nullptr, nullptr);
    EXPECT_EQ(ads.LoadedUnitIds(AdFormat::Rewarded), Strings{"quillmere-rewarded-high2"});
}

TEST_F(AdsManager, TestModeUsesTheTestUnitsWhateverTheCallerPasses) {
    manager->Initialize(true, nullptr);
    EXPECT_TRUE(manager->IsTestMode());
    EXPECT_TRUE(manager->IsInitialized());
    manager->LoadRewardedAd("quillmere-rewarded-high2", nullptr, nullptr);
    // A null unit asks for the default one, and in test mode this too becomes the test unit.
    manager->LoadInterstitialAd(nullptr, nullptr, nullptr);
    EXPECT_EQ(ads.LoadedUnitIds(AdFormat::Rewarded), Strings{ServicesConfig::Current().TestRewardedId});
    EXPECT_EQ(ads.LoadedUnitIds(AdFormat::Interstitial), Strings{ServicesConfig::Current().TestInterstitialId});
    EXPECT_FALSE(ads.ChildDirectedTag());
    // In test mode a pushed default does not end up in the stored id, which still reads as the
    // test unit.
    manager->SetDefaultRewardedAdId("pushed");
    EXPECT_EQ(Prefs().GetString(MyAdsManager::KEY_REWARDED_AD_ID), ServicesConfig::Current().TestRewardedId);
}

// Only Granted counts as consent; None, where the player has not answered, is passed on like
// Denied. The same manager is initialized three times and reads the stored answer afresh each
// time.
TEST_F(AdsManager, TheMediationConsentFollowsTheStoredAnswer) {
    for (const auto choice : {platform::ConsentChoice::Granted, platform::ConsentChoice::Denied,
                              platform::ConsentChoice::None}) {
        consent.SetChoice(choice);
        manager->Initialize(false, nullptr);
        EXPECT_EQ(ads.MediationConsent("gdpr.consent"), choice == platform::ConsentChoice::Granted);
    }
}

// Null and an empty string are different inputs here: null means that no unit was given, while an
// empty string is a unit like any other.
struct UnitCase {
    const char* name;
    const char* stored;  // nullptr: nothing stored
    const char* given;   // nullptr: the Low tier (no unit id)
    const char* expected;
};

class AdsManagerUnit : public AdsManager, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(AdsManagerUnit, PicksTheUnitId) {
    manager->Initialize(false, nullptr);
    if (GetParam().stored != nullptr) manager->SetDefaultRewardedAdId(GetParam().stored);
    // The string needs a variable of its own, because the manager takes a pointer to it. The
    // pointer, not the text, decides whether a unit was given.
    const std::string given = GetParam().given != nullptr ? GetParam().given : "";
    manager->LoadRewardedAd(GetParam().given != nullptr ? &given : nullptr, nullptr, nullptr);
    EXPECT_EQ(ads.LoadedUnitIds(AdFormat::Rewarded), Strings{GetParam().expected});
}

// For LowTierStored the pointer is null, so the stored unit is requested. For GivenHigh2 it is
// set, so the given unit wins over the stored one.
INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerUnit,
                         ::testing::Values(UnitCase{"GivenHigh2", "stored", "quillmere-rewarded-high2",
                                                    "quillmere-rewarded-high2"},
                                           UnitCase{"LowTierStored", "stored", nullptr, "stored"},
                                           UnitCase{"LowTierNothingStored", nullptr, nullptr, ""},
                                           UnitCase{"EmptyGivenPassedOn", "stored", "", ""}),
                         [](const ::testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

TEST_F(AdsManager, InitializationCompletesOnTheMainThread) {
    // Without this the service would finish initializing by itself, and the moment before
    // completion could not be observed.
    ads.SetAutoInitialize(false);
    bool isDone = false;
    manager->Initialize(false, [&] { isDone = true; });
    std::thread sdk([this] { ads.CompleteInitialize(); });
    sdk.join();
    EXPECT_FALSE(isDone);
    // One frame is enough here; the three-frame delay belongs to the ad events.
    engine.Step();
    EXPECT_TRUE(isDone);
    EXPECT_TRUE(manager->IsInitialized());
}

// ---- a flow that ends two ways continues once ----

TEST_F(AdsManager, AnOfferContinuesOnceWhetherTheAdClosesOrTheTimeOutFires) {
    // Both orders are run: in the first the time-out comes after the close, in the second the
    // close comes after the time-out.
    for (const bool isCloseFirst : {true, false}) {
        LoadRewarded(true);
        manager->LoadInterstitialAd("unit-i", nullptr, nullptr);
        ads.CompleteLoad(AdFormat::Interstitial, true);
        engine.RunFrames(3);
        int continued = 0;
        // The two triggers share one flow, so whichever runs first continues it and the other has
        // no effect. Passing the continuation itself to both places would run it twice.
        OneShotFlow flow([&] { ++continued; });
        manager->ShowInterstitialAd(nullptr, flow.Trigger());
        engine.After(DataManager::LOADING_INDICATOR_TIMEOUT, flow.Trigger());
        if (isCloseFirst) ads.Close(AdFormat::Interstitial);
        engine.RunFrames(3);
        // Shows which end came first. After three frames the close has already continued the flow
        // in the first pass, while in the second nothing has happened yet.
        EXPECT_EQ(continued, isCloseFirst ? 1 : 0);
        // Runs the timer out inside this pass, while the flow and the counter it refers to still
        // exist.
        engine.RunFrames(240);  // past the time-out
        if (!isCloseFirst) ads.Close(AdFormat::Interstitial);
        engine.RunFrames(3);
        EXPECT_EQ(continued, 1) << (isCloseFirst ? "closed first" : "timed out first");
    }
}

// ---- return from the background ----

class ReOpenAds : public AdsManager {
protected:
    ReOpenAdsManager* reopen = nullptr;
    // The server is made unreachable before analytics starts, so the default configuration stays
    // in force. The records are cleared so that a test sees only its own events, and the ads
    // manager is initialized because the component loads nothing without it.
    void SetUp() override {
        AdsManager::SetUp();
        AnalyticsManager::LoadDefaultConfig();
        analytics.SetServerReachable(false);
        StartAnalytics();
        analytics.ClearRecords();
        manager->Initialize(false, nullptr);
        reopen = platform::GameObject::Create("Canvas")->AddComponent<ReOpenAdsManager>();
        engine.Step();
    }
    void TearDown() override {
        // The check is static and would otherwise stay in place for the tests that follow.
        ReOpenAdsManager::SetIsSplashSceneCurrent(nullptr);
        AdsManager::TearDown();
    }
};

// Going to the background loads nothing; coming back starts the video. The interstitial is
// requested only once the video's result has been delivered, so the two loads never overlap here.
TEST_F(ReOpenAds, LoadsTheTopTierVideoThenTheInterstitial) {
    engine.SendApplicationPause(true);
    EXPECT_EQ(ads.PendingLoadCount(AdFormat::Rewarded), 0);
    engine.SendApplicationPause(false);
    EXPECT_EQ(ads.LoadedUnitIds(AdFormat::Rewarded), Strings{"quillmere-rewarded-high2"});
    EXPECT_TRUE(ads.LoadedUnitIds(AdFormat::Interstitial).empty());
    ads.CompleteLoad(AdFormat::Rewarded, false);
    engine.RunFrames(3);
    EXPECT_EQ(ads.LoadedUnitIds(AdFormat::Interstitial), Strings{"quillmere-interstitial-high2"});
    ads.CompleteLoad(AdFormat::Interstitial, true);
    engine.RunFrames(3);
    // Each result gives two events, one for all tiers together and one for the tier that was
    // tried. The video's pair comes first because its load ended first.
    EXPECT_EQ(Events(), (Strings{"ad_v_all_load_fail", "ad_v_h2_load_fail_1", "ad_i_all_load_success",
                                 "ad_i_h2_load_success_1"}));
}

TEST_F(ReOpenAds, WithAVideoLoadedOnlyTheInterstitialStepRuns) {
    LoadRewarded(true);
    engine.SendApplicationPause(false);
    // The only entry is the helper's own load: the return asked for no further video and went
    // straight to the interstitial.
    EXPECT_EQ(ads.LoadedUnitIds(AdFormat::Rewarded), Strings{"unit-r"});
    EXPECT_EQ(ads.LoadedUnitIds(AdFormat::Interstitial), Strings{"quillmere-interstitial-high2"});
}

TEST_F(ReOpenAds, NothingLoadsWhileTheSplashScreenIsCurrent) {
    ReOpenAdsManager::SetIsSplashSceneCurrent([] { return true; });
    engine.SendApplicationPause(false);
    EXPECT_TRUE(ads.LoadedUnitIds(AdFormat::Rewarded).empty());
    EXPECT_TRUE(ads.LoadedUnitIds(AdFormat::Interstitial).empty());
}

// The offer's load replaces the callbacks of the load started by the return. The return therefore
// does not learn the result: it reports no event and does not go on to the interstitial.
TEST_F(ReOpenAds, ANewerVideoLoadTakesTheOutcomeAndTheInterstitialStepDoesNotRun) {
    engine.SendApplicationPause(false);
    manager->LoadRewardedAd("offer-unit", Record("offer loaded"), nullptr);
    ads.CompleteLoad(AdFormat::Rewarded, true);
    engine.RunFrames(5);
    EXPECT_EQ(calls, Strings{"offer loaded"});
    EXPECT_TRUE(ads.LoadedUnitIds(AdFormat::Interstitial).empty());
    EXPECT_TRUE(Events().empty());
}

TEST_F(ReOpenAds, AnUninitializedManagerLoadsNothing) {
    platform::Destroy(manager->GetGameObject());
    // Lets the destruction take effect before a new manager is asked for. The fixture's own
    // pointer is stale from here on and is not used again.
    engine.Step();
    MyAdsManager::Instance();  // a fresh manager, not initialized
    engine.SendApplicationPause(false);
    EXPECT_TRUE(ads.LoadedUnitIds(AdFormat::Rewarded).empty());
}

}  // namespace

namespace {

// Uses the base fixture directly, because the other one creates a manager in its set-up and the
// one from the template has to become the instance.
TEST_F(ServicesFixture, AManagerPlacedInASceneCarriesItsSetValues) {
    // The template names the component by its type, so the types must be registered before it is
    // instantiated.
    ServicesHooks::RegisterComponents();
    // Must exist before the template is built, or the error about the delay could be missed.
    platform::LogCapture capture;
    auto t = platform::Template::FromJson(nlohmann::json::parse(R"({"kind": "template", "name": "Ads",
        "components": [{"type": "MyAdsManager", "CALLBACK_DELAY_FRAME": 0, "_isTestMode": false,
                        "_androidDefaultRewardedAdId": "scene-rewarded"}]})"),
                                          "Prefabs/Ads");
    platform::GameObject* go = t->Instantiate();
    engine.Step();
    MyAdsManager* placed = MyAdsManager::Instance();
    ASSERT_EQ(placed, go->GetComponent<MyAdsManager>());
    EXPECT_FALSE(placed->IsTestMode());
    // A delay of 0 is raised to 1, the lowest value allowed, and an error is logged.
    EXPECT_EQ(placed->CALLBACK_DELAY_FRAME, 1);
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "CALLBACK_DELAY_FRAME 0 is below 1"));
    int loaded = 0;
    // A null unit leads to the default id set in the template.
    placed->LoadRewardedAd(nullptr, [&] { ++loaded; }, nullptr);
    EXPECT_EQ(ads.LoadedUnitIds(platform::AdFormat::Rewarded), std::vector<std::string>{"scene-rewarded"});
    ads.CompleteLoad(platform::AdFormat::Rewarded, true);
    // With the delay at 1, a single frame delivers the result, where the tests above need three.
    engine.Step();
    EXPECT_EQ(loaded, 1);
}

}  // namespace
