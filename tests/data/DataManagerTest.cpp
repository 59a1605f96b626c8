/*
 * Checks DataManager against an in-memory store, a clock the test sets, changeable remote settings
 * and a table text of its own, handed over in a context. The manager reads the table for its
 * screen class while it is built. Later calls look up challenge levels there, generate levels for
 * the other modes, and work out chest targets, bomb times, item prices and update reminders.
 * Remote settings and the clock are read at the time of the call, so tests change them on a living
 * manager.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/DataManager.h"
#include "platform/Log.h"

namespace {

const std::string HEADER = "Level,Rule,NumCol,NumRow,NumPairLock1,NumLock2,NumType,IsHasBomb,Second,Shape,Block\n";

// Static data over an in-memory store, a fixed clock and a given table text.
struct DataFixture {
    platform::MemoryPreferenceStore preferences;
    platform::Random random{42};
    DataRemoteConfigDefaults remote;
    DebugEventRecorder debug;
    // In milliseconds, as the one-day step of 86400000 in the reminder test shows.
    std::int64_t now = 1'700'000'000'000;
    std::string requestedPath;

    // Builds a manager whose pointers and callbacks lead back into this fixture, so the fixture
    // must outlive it. A table of nullopt stands for a file that could not be loaded.
    std::unique_ptr<DataManager> Make(LevelScreenClass screen = LevelScreenClass::Tall(),
                                      std::optional<std::string> table = HEADER + "1,None,6,6,0,0,8,False,120,,\n",
                                      std::string version = "1.0.12") {
        DataManagerContext context;
        context.Preferences = &preferences;
        context.Random = &random;
        context.RemoteConfig = &remote;
        context.DebugReporter = &debug;
        context.Screen = screen;
        context.CurrentUnixTime = [this] { return now; };
        context.BackgroundQuantity = [] { return 6; };
        // The path is noted for the test to inspect. The table text is captured by copy, since the
        // parameter is gone once Make returns.
        context.LoadText = [this, table](const std::string& path) {
            requestedPath = path;
            return table;
        };
        context.VersionName = std::move(version);
        return std::make_unique<DataManager>(std::move(context));
    }
};

}  // namespace

TEST(DataManager, PicksTheTableByScreenShape) {
    DataFixture f;
    // The manager is thrown away at once: the path has already been asked for during construction.
    f.Make(LevelScreenClass::ShortTablet());
    EXPECT_EQ(f.requestedPath, "Configs/challenge_tablet");
    f.Make(LevelScreenClass::Tall());
    EXPECT_EQ(f.requestedPath, "Configs/challenge_phone");
}

TEST(DataManager, ReadsTheShippedTablesFromTheResourceFolder) {
    for (const auto screen : {LevelScreenClass::ShortTablet(), LevelScreenClass::Tall()}) {
        platform::MemoryPreferenceStore preferences;
        DataManagerContext context;
        context.Preferences = &preferences;
        context.Screen = screen;
        DataManager data(std::move(context));
        EXPECT_EQ(data.NumChallengeLevel(), 1000);
    }
}

TEST(DataManager, MissingTableLeavesNoChallengeLevelsAndLogs) {
    DataFixture f;
    platform::LogCapture log;
    const auto data = f.Make(LevelScreenClass::Tall(), std::nullopt);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Configs/challenge_phone"));
    EXPECT_EQ(data->NumChallengeLevel(), 0);
    EXPECT_EQ(data->GetLevel(EGameMode::Challenge, 1), nullptr);
}

TEST(DataManager, DamagedRowsAreLeftOutOfTheTable) {
    DataFixture f;
    platform::LogCapture log;
    const auto data = f.Make(LevelScreenClass::Tall(), HEADER +
                                                          "1,None,6,6,0,0,8,False,0,,\n"
                                                          "2,None,5,5,0,0,8,False,0,,\n"
                                                          "3,Spin,6,6,0,0,8,False,0,,\n"
                                                          "4,Up,6,6,0,0,8,False,0,,\n");
    // The count is the highest accepted number, 4, with 2 and 3 missing: 5 * 5 = 25 cells is odd,
    // and Spin is no rule. Callers must expect null even for a number within the count.
    EXPECT_EQ(data->NumChallengeLevel(), 4);
    EXPECT_NE(data->GetLevel(EGameMode::Challenge, 1), nullptr);
    EXPECT_EQ(data->GetLevel(EGameMode::Challenge, 2), nullptr);
    EXPECT_EQ(data->GetLevel(EGameMode::Challenge, 3), nullptr);
    EXPECT_NE(data->GetLevel(EGameMode::Challenge, 4), nullptr);
    EXPECT_GE(log.Count(platform::LogLevel::Error), 2);
    // The text can be handed over directly, replacing the table.
    EXPECT_EQ(data->LoadChallengeTable(HEADER + "5,Left,6,6,0,0,8,False,0,,\n"), 1);
    // The new table replaces the old one instead of adding to it, so level 1 is gone. Loading
    // returned 1 for the one level read, while the count is 5 after its number.
    EXPECT_EQ(data->NumChallengeLevel(), 5);
    EXPECT_EQ(data->GetLevel(EGameMode::Challenge, 1), nullptr);
}

TEST(DataManager, ChallengeRecordIsSharedAndGeneratedOnesAreNew) {
    DataFixture f;
    const auto data = f.Make();
    const auto a = data->GetLevel(EGameMode::Challenge, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, data->GetLevel(EGameMode::Challenge, 1));
    EXPECT_EQ(a->Second, 120);
    const auto x = data->GetLevel(EGameMode::LimitedTime, 50);
    const auto y = data->GetLevel(EGameMode::LimitedTime, 50);
    EXPECT_NE(x, y);
}

TEST(DataManager, ModesAdjustTheGeneratedLevel) {
    DataFixture f;
    const auto data = f.Make();
    // limitedTimeType is also the n of the formula below. Level 3: 3/50 is 0, (12 - 1)/2 is 5,
    // less 1 gives 4, raised to 7. Level 1000: 20 + 25 - 1 = 44, just under the cap of 45. The
    // value -1 leaves the generated count unchecked.
    struct Case {
        int level;
        int limitedTimeType;  // as generated
        int timeBombType;
    };
    // Levels 1-2: level + 4. 3-1000: max(7, min(L/50 + (n-1)/2 - 1, 45)). Above: by the level's band.
    const Case cases[] = {
        {1, 10, 5}, {2, 11, 6}, {3, 12, 7}, {100, 30, 2 + 14 - 1}, {1000, 52, 44}, {1001, -1, 45}, {1400, -1, 48}, {3000, -1, 56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const auto limited = data->GetLevel(EGameMode::LimitedTime, c.level);
        const auto endless = data->GetLevel(EGameMode::Endless, c.level);
        const auto bomb = data->GetLevel(EGameMode::TimeBomb, c.level);
        ASSERT_TRUE(limited && endless && bomb);
        EXPECT_GT(limited->Second, 0);
        EXPECT_FALSE(limited->IsHasBomb);
        EXPECT_EQ(endless->Second, 0);
        EXPECT_FALSE(endless->IsHasBomb);
        EXPECT_EQ(bomb->Second, 0);
        EXPECT_TRUE(bomb->IsHasBomb);
        if (c.limitedTimeType >= 0) {
            EXPECT_EQ(limited->NumType, c.limitedTimeType);
        }
        EXPECT_EQ(bomb->NumType, c.timeBombType);
    }
}

TEST(DataManager, ChestTargets) {
    DataFixture f;
    const auto data = f.Make();
    EXPECT_EQ(data->GetRewardSmallTarget(1), 50);
    EXPECT_EQ(data->GetRewardSmallTarget(2), 100);
    EXPECT_EQ(data->GetRewardSmallTarget(13), 1200);
    // Past the end the last target is kept: chest 14 asks for 1200 like 13, and large chest 40 for
    // 3600 like 19.
    EXPECT_EQ(data->GetRewardSmallTarget(14), 1200);
    EXPECT_EQ(data->GetRewardLargeTarget(1), 100);
    EXPECT_EQ(data->GetRewardLargeTarget(19), 3600);
    EXPECT_EQ(data->GetRewardLargeTarget(40), 3600);
}

TEST(DataManager, BombTimeNeverEndsInZeroOrOne) {
    DataFixture f;
    const auto data = f.Make();
    EXPECT_EQ(data->GetBombTime(8, 8, 40), 43);
    f.remote.CommonRecord.bomb_second_percent = 0;
    EXPECT_EQ(data->GetBombTime(6, 6, 36), 18);
    // 36 pieces gave 18, half a second for each. At that rate 42 would make 21, which ends in 1,
    // and the result is 19 instead.
    EXPECT_EQ(data->GetBombTime(6, 6, 42), 19);
    f.remote.CommonRecord.bomb_second_percent = 120;
    // Boards of 6 to 17 rows by 10 columns, with even piece counts from one pair up to a full
    // board.
    for (int rows = 6; rows <= 17; ++rows) {
        for (int pieces = 2; pieces <= rows * 10; pieces += 2) {
            const int seconds = data->GetBombTime(rows, 10, pieces);
            EXPECT_NE(seconds % 10, 0);
            EXPECT_NE(seconds % 10, 1);
        }
    }
}

TEST(DataManager, ItemPricesGrowWithTheLevelInSinglePrecision) {
    DataFixture f;
    const auto data = f.Make();
    // The price grows from 300 by 15 for ten levels: level 9 has no full step, level 20 has two.
    // At level 200 twenty steps have doubled it to 600, and it is still 600 at level 5000.
    EXPECT_EQ(data->GetItemStar(EGameItemType::Shuffle, 9), 300);
    EXPECT_EQ(data->GetItemStar(EGameItemType::Shuffle, 10), 315);
    EXPECT_EQ(data->GetItemStar(EGameItemType::Shuffle, 20), 330);
    EXPECT_EQ(data->GetItemStar(EGameItemType::Shuffle, 200), 600);
    EXPECT_EQ(data->GetItemStar(EGameItemType::Shuffle, 5000), 600);
    EXPECT_EQ(data->GetItemStar(EGameItemType::Rocket, 0), 600);
    EXPECT_EQ(data->GetItemStar(EGameItemType::Star, 100), 0);
    EXPECT_EQ(data->GetItemUnlockStar(EGameItemType::Shuffle), 0);
    EXPECT_EQ(data->GetItemUnlockStar(EGameItemType::ExtraTime), 500);
    EXPECT_EQ(data->GetItemUnlockStar(EGameItemType::DestroyBomb), 500);
    EXPECT_EQ(data->GetItemUnlockStar(EGameItemType::Rocket), 600);
    // A growth step of zero levels means no growth.
    f.remote.CommonRecord.item_increase_star_by_num_level = 0;
    EXPECT_EQ(data->GetItemStar(EGameItemType::Search, 500), 300);
}

TEST(DataManager, ClientVersionAndUpdateReminder) {
    DataFixture f;
    const std::string table = HEADER + "1,None,6,6,0,0,8,False,120,,\n";
    EXPECT_EQ(f.Make(LevelScreenClass::Tall(), table, "1.0.12")->GetClientVersion(), 1012);
    // A version with letters becomes the largest 32-bit integer. No store version of that type can
    // be above it, so such a client gets no reminder.
    EXPECT_EQ(f.Make(LevelScreenClass::Tall(), table, "1.0b")->GetClientVersion(), 2147483647);

    const auto data = f.Make(LevelScreenClass::Tall(), table, "1.0.12");
    // The store version defaults to the client's own: no reminder.
    EXPECT_FALSE(data->IsRemindUpdateVersion());
    f.remote.PlatformRecord.min_store_ver = 1013;
    // Asking has a side effect: the answer true stores the time of the next reminder, one day on,
    // and calls before then answer false. The limit is inclusive: after 86399999 ms still false,
    // at 86400000 true again.
    EXPECT_TRUE(data->IsRemindUpdateVersion());
    EXPECT_EQ(f.preferences.GetString("RemindUpdateVersionTargetTimestamp"), std::to_string(f.now + 86400000));
    f.now += 86399999;
    EXPECT_FALSE(data->IsRemindUpdateVersion());
    f.now += 1;
    EXPECT_TRUE(data->IsRemindUpdateVersion());
    // A damaged stored time is logged and read as 0.
    f.preferences.SetString("RemindUpdateVersionTargetTimestamp", "soon");
    platform::LogCapture log;
    // Read as 0, the damaged time lies in the past, so the reminder is due at once.
    EXPECT_TRUE(data->IsRemindUpdateVersion());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "the stored reminder time \"soon\" is not a number"));
    // A version text with letters never reminds.
    EXPECT_FALSE(f.Make(LevelScreenClass::Tall(), table, "1.0b")->IsRemindUpdateVersion());
}

TEST(DataManager, CrossPromotionCountersAndThemeCounts) {
    DataFixture f;
    const auto data = f.Make();
    EXPECT_EQ(data->GetInhouseAdsFernwickBannerLeft(), 120);
    EXPECT_EQ(data->GetInhouseAdsBrambletonBannerLeft(), 90);
    EXPECT_EQ(data->GetInhouseAdsPindarowBannerLeft(), 0);
    EXPECT_EQ(data->GetInhouseAdsGrisholtBannerLeft(), 90);
    EXPECT_EQ(data->GetInhouseAdsTolvaryBannerLeft(), 120);
    // The counter is stored as given, with no floor at 0, and without a flush of the store.
    data->SetInhouseAdsTolvaryBannerLeft(-3);
    EXPECT_EQ(data->GetInhouseAdsTolvaryBannerLeft(), -3);
    EXPECT_EQ(f.preferences.GetInt("inhouse_ads_tolvary_banner"), -3);
    EXPECT_EQ(f.preferences.FlushCount(), 0);
    EXPECT_EQ(data->GetBackgroundQuantity(), 6);
    EXPECT_EQ(data->GetPieceQuantity(), 3);
    EXPECT_EQ(data->GetLineQuantity(), 5);
}

TEST(DataManager, GameModeStartsAtChallenge) {
    DataFixture f;
    const auto data = f.Make();
    EXPECT_EQ(data->GameMode(), EGameMode::Challenge);
    data->SetGameMode(EGameMode::TimeBomb);
    EXPECT_EQ(data->GameMode(), EGameMode::TimeBomb);
    EXPECT_FALSE(data->IsShortScreen());
    // The answer follows the screen class given at construction, so a second manager is needed to
    // see the other result.
    EXPECT_TRUE(f.Make(LevelScreenClass::ShortPhone())->IsShortScreen());
}
