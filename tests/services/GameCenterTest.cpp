/*
 * Drives GameCenterManager and the player profile against the fixture's scripted games and cloud
 * services and checks what reaches each side. Start-up has two steps, achievements and then cloud,
 * and the cloud callback is held back until the achievement step has ended. The profile setters
 * post unlocks, steps and scores, so most tests clear the records, change the profile and read the
 * records back. The restore tests go the other way: a list of completed achievements raises the
 * stored levels. The scripted answers must be set before Initialize, because the services may
 * answer during that call.
 */
#include <string>
#include <vector>

#include "ServicesFixture.h"

namespace {

using platform::AchievementState;
using Strings = std::vector<std::string>;

class GameCenter : public ServicesFixture {
protected:
    // Callbacks add their name as they run, so one comparison checks the order, the number of runs
    // and that nothing else ran.
    Strings steps;
    const ServicesConfig& Ids() { return ServicesConfig::Current(); }

    void Start() {
        GameCenterManager::Initialize([this] { steps.push_back("achievements"); }, [this] { steps.push_back("cloud"); });
    }
};

// ---- start-up ----

TEST_F(GameCenter, BothCallbacksRunOnceWhenSignInEndsFirst) {
    // With the restore switched off, the achievement step ends with the sign-in and needs no
    // achievement list.
    Profile().SetIsLoadProfileFromAchievement(false);
    // Keeps the synchronisation open until CompletePendingSync, so the test can see the moment
    // when just the achievement callback has run.
    cloud.SetAutoComplete(false);
    Start();
    EXPECT_FALSE(games.IsDebugLogEnabled());
    EXPECT_TRUE(games.IsActivated());
    EXPECT_EQ(steps, Strings{"achievements"});
    cloud.CompletePendingSync(false);  // a failed synchronisation still counts
    EXPECT_EQ(steps, (Strings{"achievements", "cloud"}));
    // A later synchronisation must not run the start-up callbacks a second time.
    GameCenterManager::Synchronize();
    EXPECT_EQ(steps, (Strings{"achievements", "cloud"}));
}

TEST_F(GameCenter, ACloudSynchronisationBeforeSignInWaitsForTheAchievementStep) {
    Profile().SetIsLoadProfileFromAchievement(false);
    // The cloud still completes by itself, so it is loaded while the sign-in is open. Its callback
    // has to wait, or the caller would see the cloud step before the achievement step.
    games.SetHoldAuthenticate(true);
    games.SetAuthenticateResult(false);  // a failed sign-in still ends the step
    Start();
    EXPECT_TRUE(GameCenterManager::IsCloudSaveLoaded());
    EXPECT_TRUE(steps.empty());
    games.CompleteAuthenticate();
    EXPECT_EQ(steps, (Strings{"achievements", "cloud"}));
}

TEST_F(GameCenter, NoAchievementListLeavesTheStepOpenAndTheRestorePending) {
    // No list at all differs from an empty list, which ends the step. Here the restore flag stays
    // set, so a later start can still restore, and the cloud callback is withheld too.
    games.SetAchievements(std::nullopt);
    Start();
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(GameCenterManager::IsAchievementLoaded());
    EXPECT_TRUE(Profile().IsLoadProfileFromAchievement());
}

// ---- achievements and leaderboards ----

struct LevelCase {
    int level;
    // How many ids from the front of the Challenge list must be unlocked, which relies on the
    // thresholds rising with the index.
    int unlocked;
};

class GameCenterChallenge : public GameCenter, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(GameCenterChallenge, UnlocksEveryPassedThreshold) {
    // Drops earlier records, so that Unlocks() holds just what the next level change posts.
    games.ClearRecords();
    Profile().SetChallengeLevel(GetParam().level);  // posts through the profile's hooks
    Strings expected(Ids().Challenge.begin(), Ids().Challenge.begin() + GetParam().unlocked);
    EXPECT_EQ(games.Unlocks(), expected);
}

// A threshold is passed when the level is above it, not equal to it. Level 3 passes the threshold
// 2, level 11 also passes 10, and level 1000 leaves the last threshold open until 1001.
INSTANTIATE_TEST_SUITE_P(Cases, GameCenterChallenge,
                         ::testing::Values(LevelCase{1, 0}, LevelCase{3, 1}, LevelCase{11, 3}, LevelCase{1000, 18},
                                           LevelCase{1001, 19}));

TEST_F(GameCenter, EveryModeHasItsThresholdsAndIds) {
    struct Mode {
        EGameMode mode;
        const std::vector<std::string>* ids;
        std::size_t count;
    };
    for (const Mode m : {Mode{EGameMode::Challenge, &Ids().Challenge, 19}, Mode{EGameMode::Endless, &Ids().Endless, 14},
                         Mode{EGameMode::LimitedTime, &Ids().LimitedTime, 12},
                         Mode{EGameMode::TimeBomb, &Ids().TimeBomb, 12}}) {
        EXPECT_EQ(GameCenterManager::Thresholds(m.mode).size(), m.count);
        EXPECT_EQ(m.ids->size(), m.count);
        games.ClearRecords();
        Profile().SetLevel(m.mode, 6);
        // Level 6 passes exactly the first two thresholds in each of the four modes. Equality with
        // the whole list also shows that no id of another mode is posted.
        EXPECT_EQ(games.Unlocks(), (Strings{(*m.ids)[0], (*m.ids)[1]}));
    }
}

// Challenge reports the level minus one, so level 1 gives 0, while Endless level 1 is reported as
// 1 and Time Bomb level 40 as 40. The scores are compared in the order of the setter calls.
TEST_F(GameCenter, LeaderboardsReportCompletedChallengeLevelsAndOtherLevelsAsStored) {
    games.ClearRecords();
    Profile().SetChallengeLevel(1);
    Profile().SetEndlessLevel(1);
    Profile().SetTimeBombLevel(40);
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"leaderboard_challenge", 0}, {"leaderboard_endless", 1}, {"leaderboard_time_bomb", 40}};
    EXPECT_EQ(games.Scores(), expected);
}

struct GroupCase {
    const char* name;
    std::function<void(ProfileManager&)> change;
    // Must yield a reference into the configuration. The lambdas below spell out their return type
    // because a deduced one would be a copy, and the reference to it would dangle.
    std::function<const ServicesConfig::CounterGroup&(const ServicesConfig&)> group;
    // Both chest groups share the one LuckyChest id; the other groups have a Lucky id of their
    // own.
    bool isChest;
    // Highest roll that still counts as lucky. With 9, the rolls 0 to 9 unlock the lucky
    // achievement.
    int luckyLimit;
};

class GameCenterGroup : public GameCenter, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GameCenterGroup, PostsLuckyRollFirstAndEveryIncrementalByOneStep) {
    const GroupCase& c = GetParam();
    const ServicesConfig::CounterGroup& g = c.group(Ids());
    const std::string lucky = c.isChest ? Ids().LuckyChest : g.Lucky;
    // The same seed tells how many of the rolls are lucky.
    platform::Random replay(20261227);
    int expectedLucky = 0;
    // The replay draws one number for each change, over the same range and in the same order. A
    // further draw from the profile's generator during the loop would shift the sequence and spoil
    // the expected count.
    for (int i = 0; i < 200; ++i) expectedLucky += replay.Range(0, 10000) <= c.luckyLimit ? 1 : 0;

    games.ClearRecords();
    for (int i = 0; i < 200; ++i) c.change(Profile());
    EXPECT_EQ(games.UnlockCount(lucky), expectedLucky);
    EXPECT_EQ(games.UnlockCount(g.First), 200);
    for (const auto& id : g.Incremental) EXPECT_EQ(games.Steps(id), 200) << id;
    // Unlocks are the 200 posts of First plus the lucky ones. Incremental progress is recorded as
    // steps and must not appear here.
    EXPECT_EQ(games.Unlocks().size(), static_cast<std::size_t>(200 + expectedLucky));
}

// The chest cases store level 1 each time and still expect 200 posts, so posting follows the call
// and not a change of value. The last argument names the tests, and googletest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameCenterGroup,
    ::testing::Values(
        GroupCase{"Play", [](ProfileManager& p) { p.SetPlayGameQuantity(p.PlayGameQuantity() + 1); },
                  [](const ServicesConfig& c) -> const ServicesConfig::CounterGroup& { return c.Play; }, false, 9},
        GroupCase{"FreeGift", [](ProfileManager& p) { p.SetFreeGiftQuantity(p.FreeGiftQuantity() + 1); },
                  [](const ServicesConfig& c) -> const ServicesConfig::CounterGroup& { return c.FreeGift; }, false, 499},
        GroupCase{"SmallChest", [](ProfileManager& p) { p.SetRewardSmallLevel(1); },
                  [](const ServicesConfig& c) -> const ServicesConfig::CounterGroup& { return c.SmallChest; }, true, 499},
        GroupCase{"LargeChest", [](ProfileManager& p) { p.SetRewardLargeLevel(1); },
                  [](const ServicesConfig& c) -> const ServicesConfig::CounterGroup& { return c.LargeChest; }, true, 999},
        GroupCase{"ItemUse", [](ProfileManager& p) { p.UseItem(EGameItemType::Star, 1); },
                  [](const ServicesConfig& c) -> const ServicesConfig::CounterGroup& { return c.ItemUse; }, false, 99}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(GameCenter, GroupSizesFollowTheConfiguration) {
    EXPECT_EQ(Ids().Play.Incremental.size(), 10u);
    EXPECT_EQ(Ids().FreeGift.Incremental.size(), 5u);
    EXPECT_EQ(Ids().SmallChest.Incremental.size(), 4u);
    EXPECT_EQ(Ids().LargeChest.Incremental.size(), 4u);
    EXPECT_EQ(Ids().ItemUse.Incremental.size(), 8u);
    EXPECT_FALSE(Ids().LuckyChest.empty());
}

TEST(ServicesConfigRead, AGroupOfTheWrongSizeIsLeftEmpty) {
    // Has to exist before the parse, since the error is logged while the configuration is read.
    // The list is dropped whole, not used for the two ids it has.
    platform::LogCapture capture;
    const auto c = ServicesConfig::FromJson(nlohmann::json::parse(R"({"achievements": {"challenge": ["a", "b"]}})"));
    EXPECT_TRUE(c.Challenge.empty());
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "\"challenge\" holds 2 ids instead of 19."));
}

// The failed sign-in shows no screen and is not remembered as final. The leaderboard call signs in
// again and succeeds, and the last call reuses that sign-in, which makes two attempts for three
// calls.
TEST_F(GameCenter, ScreensSignInFirstWhenNeeded) {
    games.SetAuthenticateResult(false);
    GameCenterManager::ShowAchievement();
    EXPECT_EQ(games.AchievementsUICount(), 0);
    games.SetAuthenticateResult(true);
    GameCenterManager::ShowLeaderboard();
    EXPECT_EQ(games.LeaderboardUICount(), 1);
    GameCenterManager::ShowAchievement();
    EXPECT_EQ(games.AchievementsUICount(), 1);
    EXPECT_EQ(games.AuthenticateCount(), 2);
}

TEST_F(GameCenter, CloudValuesPassThrough) {
    GameCenterManager::SetLong("Star", 42);
    GameCenterManager::SetBool("IsCanRead", true);
    EXPECT_EQ(GameCenterManager::GetLong("Star"), 42);
    // A missing key gives back the caller's default.
    EXPECT_EQ(GameCenterManager::GetLong("Missing", -7), -7);
    EXPECT_TRUE(GameCenterManager::GetBool("IsCanRead"));
}

// ---- progress restored from achievements ----

class Restore : public GameCenter {
protected:
    // Sets the list before starting, because the sign-in completes inside Start() and the restore
    // reads the list at once.
    void Complete(std::vector<AchievementState> list) {
        games.SetAchievements(std::move(list));
        Start();
    }
    AchievementState Done(const std::string& id) { return AchievementState{id, true}; }
};

// The highest completed achievement decides: index 2 has threshold 10, which proves level 11. The
// fourth entry is listed but not completed and must not count.
TEST_F(Restore, CompletedChallengeAchievementsRaiseTheLevel) {
    Complete({Done(Ids().Challenge[0]), Done(Ids().Challenge[1]), Done(Ids().Challenge[2]),
              AchievementState{Ids().Challenge[3], false}});
    EXPECT_EQ(Profile().ChallengeLevel(), 11);
    EXPECT_EQ(Profile().ShowNormalRulePopup(), 0);
    EXPECT_FALSE(Profile().IsLoadProfileFromAchievement());
    EXPECT_TRUE(GameCenterManager::IsHasChangeProfile);
    EXPECT_EQ(steps, (Strings{"achievements", "cloud"}));
}

// The list proves only level 11. A restore raises a level and never lowers one, so 30 stays.
TEST_F(Restore, AStoredLevelAboveTheProofStays) {
    Profile().SetChallengeLevel(30);
    Complete({Done(Ids().Challenge[0]), Done(Ids().Challenge[1]), Done(Ids().Challenge[2])});
    EXPECT_EQ(Profile().ChallengeLevel(), 30);
}

TEST_F(Restore, TheOrderOfTheListDoesNotMatter) {
    for (bool isReversed : {false, true}) {
        // Wiping the store brings back both the starting levels and the restore flag. Without it
        // the second pass would skip the restore and pass on the first pass's 401.
        Prefs().DeleteAll();
        std::vector<AchievementState> list = {Done(Ids().TimeBomb[7]), Done(Ids().TimeBomb[8])};  // 300 and 400
        if (isReversed) std::swap(list[0], list[1]);
        GameCenterManager::Reset();
        Complete(list);
        EXPECT_EQ(Profile().TimeBombLevel(), 401);
    }
}

TEST_F(Restore, OnlyTheFirstSmallChestGivesChestLevelTwoAndNothingElse) {
    Complete({Done(Ids().SmallChest.First)});
    EXPECT_EQ(Profile().RewardSmallLevel(), 2);
    EXPECT_EQ(Profile().RewardLargeLevel(), 1);
    EXPECT_EQ(Profile().ChallengeLevel(), 1);
    // The popup value stays at 2 because no Challenge level was proved; a restored Challenge level
    // sets it to 0.
    EXPECT_EQ(Profile().ShowNormalRulePopup(), 2);
}

TEST_F(Restore, ChestRowsFollowTheirAchievements) {
    struct Row {
        std::string id;
        int small;
        int large;
    };
    const auto& c = Ids();
    // The two chests map differently. Small increments 0 and 1 give levels 6 and 11, while for the
    // large chest increments 1 and 2 give them. The remaining increments, the lucky chest and the
    // play group prove no chest level.
    for (const Row& row : {Row{c.SmallChest.Incremental[0], 6, 1}, Row{c.SmallChest.Incremental[1], 11, 1},
                           Row{c.SmallChest.Incremental[2], 1, 1}, Row{c.LargeChest.First, 1, 2},
                           Row{c.LargeChest.Incremental[0], 1, 1}, Row{c.LargeChest.Incremental[1], 1, 6},
                           Row{c.LargeChest.Incremental[2], 1, 11}, Row{c.LuckyChest, 1, 1},
                           Row{c.Play.First, 1, 1}}) {
        Prefs().DeleteAll();
        GameCenterManager::Reset();
        Complete({Done(row.id)});
        EXPECT_EQ(Profile().RewardSmallLevel(), row.small) << row.id;
        EXPECT_EQ(Profile().RewardLargeLevel(), row.large) << row.id;
    }
}

TEST_F(Restore, AnEmptyListStillEndsTheStep) {
    Complete({});
    EXPECT_FALSE(Profile().IsLoadProfileFromAchievement());
    EXPECT_TRUE(GameCenterManager::IsHasChangeProfile);
    EXPECT_EQ(steps, (Strings{"achievements", "cloud"}));
}

TEST_F(Restore, RestoredLevelsArePostedAndReachTheCloudWithTheReconciliation) {
    games.ClearRecords();
    // Holds the cloud step open, so the test can check that the restored level has not been
    // written there yet.
    cloud.SetAutoComplete(false);
    Complete({Done(Ids().Endless[4])});  // threshold 50
    EXPECT_EQ(Profile().EndlessLevel(), 51);
    EXPECT_FALSE(cloud.HasKey("EndlessLevel"));  // not before the profile and the cloud copy were compared
    EXPECT_EQ(analytics.Events().size(), 0u);    // analytics not started: dropped
    EXPECT_EQ(games.UnlockCount(Ids().Endless[4]), 1);
    EXPECT_EQ(games.Scores().back(), (std::pair<std::string, std::int64_t>{"leaderboard_endless", 51}));
    Profile().SyncCloudProfile();  // what the start-up runs once the cloud has synchronised
    EXPECT_EQ(cloud.GetLong("EndlessLevel"), 51);
}

// A fresh install: the account proves Challenge 21, the cloud copy holds 40.
TEST_F(Restore, ARestoreOnAFreshInstallDoesNotLowerTheCloudCopy) {
    // Marks the cloud copy as written before; without this mark the local profile would be
    // uploaded over it.
    cloud.SetBool("IsCanRead", true);
    cloud.SetLong("ChallengeLevel", 40);
    cloud.SetLong("PlayGameQuantity", 90);
    cloud.SetLong("Star", 3000);
    cloud.SetAutoComplete(false);
    games.SetAchievements(std::vector<AchievementState>{Done(Ids().Challenge[0]), Done(Ids().Challenge[3])});
    GameCenterManager::Initialize(nullptr, [this] { Profile().SyncCloudProfile(); });
    // The restore runs first and gives 21 from threshold 20, although the achievements between are
    // not in the list. The cloud's 40 then wins the comparison and brings its stars along.
    EXPECT_EQ(Profile().ChallengeLevel(), 21);
    cloud.CompletePendingSync();
    EXPECT_EQ(Profile().ChallengeLevel(), 40);
    EXPECT_EQ(Profile().Star(), 3000);
    EXPECT_EQ(cloud.GetLong("ChallengeLevel"), 40);
}

// The restore flag is stored with the profile, so it outlives the manager's Reset(). The second
// start does not even load the list, and the level stays at 3 from threshold 2.
TEST_F(Restore, ARestoreDoneOnceIsNotRepeated) {
    Complete({Done(Ids().Challenge[0])});
    GameCenterManager::Reset();
    Complete({Done(Ids().Challenge[5])});
    EXPECT_EQ(Profile().ChallengeLevel(), 3);
    EXPECT_EQ(games.LoadAchievementsCount(), 1);
}

}  // namespace

namespace {

TEST_F(GameCenter, ACloudCopyFurtherOnReplacesTheProfileAndRaisesTheFlag) {
    Profile().SetIsLoadProfileFromAchievement(false);
    cloud.SetBool("IsCanRead", true);
    cloud.SetLong("ChallengeLevel", 40);
    cloud.SetLong("Star", 1234);
    bool isSynced = false;
    GameCenterManager::Initialize(nullptr, [&] {
        Profile().SyncCloudProfile();
        isSynced = true;
    });
    // The callback has to have run inside Initialize, or the checks below would look at a profile
    // not yet compared with the cloud.
    ASSERT_TRUE(isSynced);
    EXPECT_EQ(Profile().ChallengeLevel(), 40);
    EXPECT_EQ(Profile().Star(), 1234);
    EXPECT_TRUE(GameCenterManager::IsHasChangeProfile);
    EXPECT_EQ(games.UnlockCount(ServicesConfig::Current().Challenge[3]), 1);  // level 40 passes threshold 20
}

TEST_F(GameCenter, ANeverWrittenCloudReceivesTheLocalProfile) {
    Profile().SetIsLoadProfileFromAchievement(false);
    Profile().SetStar(77);
    GameCenterManager::Initialize(nullptr, [&] { Profile().SyncCloudProfile(); });
    EXPECT_TRUE(cloud.GetBool("IsCanRead"));
    EXPECT_EQ(cloud.GetLong("Star"), 77);
    // The flag reports a changed local profile. Here the data went only to the cloud, so it stays
    // down.
    EXPECT_FALSE(GameCenterManager::IsHasChangeProfile);
}

}  // namespace
