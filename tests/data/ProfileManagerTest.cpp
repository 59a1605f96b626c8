/*
 * Checks how the player's profile is kept in a local preference store and copied to a cloud store.
 * Setters bound a value, write it locally, and depending on the key also flush, report and copy it
 * to the cloud; getters read it back or give a default. Saved games go through the same local
 * store as text and are checked again on loading. The cloud tests first prepare both sides and
 * then sync once, which either keeps the local profile or replaces it with the cloud copy. Setters
 * write to the cloud too, so a test has to place its cloud values after its local ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/ProfileManager.h"
#include "foundation/MyEncryptedNumber.h"
#include "platform/Log.h"
#include "tests/support/ExpectErrors.h"

namespace {

// Owns everything the manager points to. The manager keeps addresses of these members, so the
// fixture has to outlive it and must not be moved while it is in use.
struct ProfileFixture {
    platform::MemoryPreferenceStore preferences;
    platform::LocalCloudKeyValueStore cloud;
    ProfileReportRecorder reports;

    ProfileManager Make() {
        ProfileManagerContext context;
        context.Preferences = &preferences;
        context.Cloud = &cloud;
        // One recorder stands in for all four listeners, so its lines show the order of calls
        // across them and not just within each one.
        context.UserProperties = &reports;
        context.Achievements = &reports;
        context.Leaderboards = &reports;
        context.ProfileChange = &reports;
        // Four backgrounds exist in these tests, which is the upper bound that the background
        // quantity is cut to.
        context.BackgroundQuantity = [] { return 4; };
        return ProfileManager(std::move(context));
    }
};

// The timestamp must not be zero, because a record with a zero timestamp counts as no saved game.
// The cells include 102, a locked tile, so lock levels go through the store as well.
GameSaveModel SavedGame(EGameMode mode, int level) {
    GameSaveModel save;
    save.SaveTimestamp = 1000;
    save.Mode = mode;
    save.Level = level;
    save.PieceIdsExcludeBlock = {{1, 1}, {2, 102}};
    return save;
}

}  // namespace

TEST(ProfileManager, FreshProfileReadsTheDefaults) {
    ProfileFixture f;
    const ProfileManager profile = f.Make();
    for (auto mode : {EGameMode::Challenge, EGameMode::Endless, EGameMode::LimitedTime, EGameMode::TimeBomb}) {
        EXPECT_EQ(profile.GetLevel(mode), 1);
        EXPECT_FALSE(profile.LoadGame(mode).has_value());
    }
    EXPECT_EQ(profile.GetHighestLevel(), 1);
    EXPECT_EQ(profile.Star(), 0);
    EXPECT_EQ(profile.ItemShuffle(), 1);
    EXPECT_EQ(profile.ItemSearch(), 1);
    // -1 marks an item that is still locked, which differs from 0, an item that is unlocked but
    // used up.
    EXPECT_EQ(profile.ItemExtraTime(), -1);
    EXPECT_EQ(profile.ItemDestroyBomb(), -1);
    EXPECT_EQ(profile.ItemBomb(), -1);
    EXPECT_EQ(profile.GetItem(EGameItemType::Rocket), -1);
    // A kind that GetItem does not know gives 0, not the -1 of a locked item.
    EXPECT_EQ(profile.GetItem(static_cast<EGameItemType>(9)), 0);
    EXPECT_EQ(profile.RewardSmallLevel(), 1);
    EXPECT_EQ(profile.RewardLargeLevel(), 1);
    EXPECT_EQ(profile.RewardSmallProgress(), 0);
    EXPECT_EQ(profile.ThemeBackgroundQuantity(), 2);
    EXPECT_EQ(profile.ThemePieceQuantity(), 1);
    EXPECT_EQ(profile.ThemeLineQuantity(), 0);
    EXPECT_EQ(profile.ThemeBackgroundIndex(), 0);
    EXPECT_EQ(profile.ThemePieceIndex(), 0);
    EXPECT_EQ(profile.ThemeLineIndex(), 0);
    EXPECT_EQ(profile.MusicIndex(), 1);
    EXPECT_TRUE(profile.IsNotification());
    EXPECT_TRUE(profile.IsShake());
    EXPECT_TRUE(profile.IsLoadProfileFromAchievement());
    EXPECT_EQ(profile.ShowNormalRulePopup(), 2);
    EXPECT_EQ(profile.ShowLockRulePopup(), 2);
    EXPECT_EQ(profile.SuggestItemSearchOrShuffle(), 10);
    EXPECT_EQ(profile.SuggestItemExtraTime(), 5);
    EXPECT_EQ(profile.SuggestItemDestroyBomb(), 5);
    EXPECT_EQ(profile.FreeGiftTimestamp(), 0);
    EXPECT_EQ(profile.UseItemShuffle(), 0);
    // Reading must not write defaults into the store. Otherwise a new profile could no longer be
    // told from one with stored values.
    EXPECT_TRUE(f.preferences.Values().empty());
}

TEST(ProfileManager, CountersAreStoredScrambledAndOthersPlain) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    profile.SetChallengeLevel(40);
    profile.SetStar(1234);
    profile.SetItemSearch(7);
    profile.SetPlayGameQuantity(12);
    profile.SetWatchExtraMoneyQuantity(3);
    profile.SetRewardLargeProgress(55);
    profile.SetUseItemSearch(8);
    profile.SetFreeGiftQuantity(4);
    profile.SetFreeGiftTimestamp(1'700'000'000'123);
    // The raw store is read here, past the manager's getters, to see the form in which a value is
    // kept. A counter moved from one form to the other would make existing profiles read wrong
    // numbers.
    EXPECT_EQ(f.preferences.GetInt("ChallengeLevel"), MyEncryptedNumber::EncryptInt(40));
    EXPECT_EQ(f.preferences.GetInt("Star"), MyEncryptedNumber::EncryptInt(1234));
    EXPECT_EQ(f.preferences.GetInt("ItemSearch"), MyEncryptedNumber::EncryptInt(7));
    EXPECT_EQ(f.preferences.GetInt("PlayGameQuantity"), MyEncryptedNumber::EncryptInt(12));
    EXPECT_EQ(f.preferences.GetInt("WatchExtraMoneyQuantity"), MyEncryptedNumber::EncryptInt(3));
    EXPECT_EQ(f.preferences.GetInt("RewardLargeProgress"), MyEncryptedNumber::EncryptInt(55));
    EXPECT_EQ(f.preferences.GetInt("UseItemSearch"), 8);
    EXPECT_EQ(f.preferences.GetInt("FreeGiftQuantity"), 4);
    // Milliseconds since the epoch do not fit a 32-bit integer, so the timestamp is kept as
    // decimal text.
    EXPECT_EQ(f.preferences.GetString("FreeGiftTimestamp"), "1700000000123");
    EXPECT_EQ(profile.ChallengeLevel(), 40);
    EXPECT_EQ(profile.Star(), 1234);
    EXPECT_EQ(profile.FreeGiftTimestamp(), 1'700'000'000'123);
    // The cloud copy holds plain values.
    EXPECT_EQ(f.cloud.GetLong("Star"), 1234);
    EXPECT_EQ(f.cloud.GetLong("FreeGiftTimestamp"), 1'700'000'000'123);
}

TEST(ProfileManager, SettersKeepTheirBoundsEverywhere) {
    // Pairs each setter with its getter through member pointers, so one loop can run all rows. The
    // key is needed as well, to look up the cloud copy.
    struct Case {
        const char* key;
        void (ProfileManager::*set)(int);
        int (ProfileManager::*get)() const;
        int written;
        int kept;
        const char* reported;  // the user property line, or none
    };
    // Rows sit on both sides of a bound: 99 is kept and 100 becomes 99. For an item -1 passes
    // unchanged since it means locked, while a use count of -5 is raised to 1.
    const Case cases[] = {
        {"Star", &ProfileManager::SetStar, &ProfileManager::Star, 1'500'000, 999999, "SetStar 999999"},
        {"ItemSearch", &ProfileManager::SetItemSearch, &ProfileManager::ItemSearch, 150, 99, "SetItemSearchQuantity 99"},
        {"ItemSearch", &ProfileManager::SetItemSearch, &ProfileManager::ItemSearch, 100, 99, "SetItemSearchQuantity 99"},
        {"ItemSearch", &ProfileManager::SetItemSearch, &ProfileManager::ItemSearch, -1, -1, "SetItemSearchQuantity -1"},
        {"ItemBomb", &ProfileManager::SetItemBomb, &ProfileManager::ItemBomb, 99, 99, "SetItemBombQuantity 99"},
        {"UseItemShuffle", &ProfileManager::SetUseItemShuffle, &ProfileManager::UseItemShuffle, -5, 1, "SetUseItemShuffle 1"},
        {"ThemePieceQuantity", &ProfileManager::SetThemePieceQuantity, &ProfileManager::ThemePieceQuantity, 4, 3, nullptr},
        {"ThemeLineQuantity", &ProfileManager::SetThemeLineQuantity, &ProfileManager::ThemeLineQuantity, 9, 5, nullptr},
        {"ThemeBackgroundQuantity", &ProfileManager::SetThemeBackgroundQuantity,
         &ProfileManager::ThemeBackgroundQuantity, 7, 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.written));
        // A new fixture for each row keeps the report count at one, since several rows set the
        // same item.
        ProfileFixture f;
        ProfileManager profile = f.Make();
        (profile.*c.set)(c.written);
        EXPECT_EQ((profile.*c.get)(), c.kept);
        // The bounded value has to reach the cloud too, or a later sync would bring the excess
        // back.
        EXPECT_EQ(f.cloud.GetLong(c.key), c.kept);
        if (c.reported != nullptr) {
            EXPECT_EQ(f.reports.Count(c.reported), 1);
        }
    }
    ProfileFixture f;
    ProfileManager profile = f.Make();
    // Checked apart from the table because the music index has no cloud copy to compare. It is
    // held to 0 through 3.
    profile.SetMusicIndex(7);
    EXPECT_EQ(profile.MusicIndex(), 3);
    profile.SetMusicIndex(-2);
    EXPECT_EQ(profile.MusicIndex(), 0);
}

TEST(ProfileManager, LevelSetterReportsFlushesPostsAndCopiesInOrder) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    profile.SetLevel(EGameMode::TimeBomb, 9);
    // The exact list fixes both the order and the number of calls: the user property first, then
    // the achievement, then the leaderboard.
    EXPECT_EQ(f.reports.Lines, (std::vector<std::string>{"SetTimeBombLevel 9", "PostAchievementTimeBomb",
                                                         "PostLeaderboardTimeBomb"}));
    EXPECT_EQ(f.preferences.FlushCount(), 1);
    EXPECT_EQ(f.cloud.GetLong("TimeBombLevel"), 9);
    // The highest level is taken across the modes: the other three still stand at 1, so 9 wins.
    EXPECT_EQ(profile.GetHighestLevel(), 9);
}

TEST(ProfileManager, WhichSettersFlush) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    // None of these six writes forces a flush. They wait for the next setter that does, so a crash
    // before it can lose them.
    profile.SetUseItemBomb(3);
    profile.SetPlayGameQuantity(2);
    profile.SetMusicIndex(2);
    profile.SetShowLockRulePopup(1);
    profile.SetCountChallengeDefeatStreak(4);
    profile.SaveGame(EGameMode::Endless, SavedGame(EGameMode::Endless, 3));
    EXPECT_EQ(f.preferences.FlushCount(), 0);
    profile.SetIsShake(false);
    profile.SetOfferRating(2);
    profile.SetRewardSmallProgress(10);
    // Three flushing setters give three flushes, so each one flushes by itself and they are not
    // gathered into one.
    EXPECT_EQ(f.preferences.FlushCount(), 3);
    // Settings and saved games have no cloud copy.
    EXPECT_FALSE(f.cloud.HasKey("Shake"));
    EXPECT_FALSE(f.cloud.HasKey("MusicIndex"));
    EXPECT_FALSE(f.cloud.HasKey("EndlessSave"));
}

TEST(ProfileManager, FlagsReadTrueOnlyForOne) {
    ProfileFixture f;
    const ProfileManager profile = f.Make();
    // The values are placed after the profile was made, so they are seen only if the getters go to
    // the store and not to something read at construction.
    f.preferences.SetInt("Notification", 2);
    f.preferences.SetInt("Shake", 0);
    f.preferences.SetInt("IsLoadProfileFromAchievement", 1);
    EXPECT_FALSE(profile.IsNotification());
    EXPECT_FALSE(profile.IsShake());
    EXPECT_TRUE(profile.IsLoadProfileFromAchievement());
}

TEST(ProfileManager, UseItemCountsEveryKindButStarAndAlwaysPosts) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    // Using a star is not counted, yet the achievement is still posted, so the post does not
    // depend on the count.
    profile.UseItem(EGameItemType::Star, 1);
    EXPECT_EQ(f.reports.Lines, (std::vector<std::string>{"PostAchievementGoldenHand"}));
    // Rocket is the item kind behind the bomb counters, and uses add up: 2 + 1 = 3. With the star
    // use before them, that makes three posts.
    profile.UseItem(EGameItemType::Rocket, 2);
    profile.UseItem(EGameItemType::Rocket, 1);
    EXPECT_EQ(profile.UseItemBomb(), 3);
    EXPECT_EQ(f.preferences.GetInt("UseItemBomb"), 3);
    EXPECT_EQ(f.reports.Count("PostAchievementGoldenHand"), 3);
    profile.SetItem(EGameItemType::Rocket, 4);
    EXPECT_EQ(profile.ItemBomb(), 4);
    profile.SetItem(EGameItemType::Star, 10);
    EXPECT_EQ(profile.GetItem(EGameItemType::Star), 10);
}

TEST(ProfileManager, ThemeIndexByKind) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    profile.SetThemeIndex(EThemeType::Background, 3);
    profile.SetThemeIndex(EThemeType::Piece, 2);
    profile.SetThemeIndex(EThemeType::Line, 4);
    // A theme of kind None is ignored; the three indexes checked below keep the values set before
    // it.
    profile.SetThemeIndex(EThemeType::None, 9);
    EXPECT_EQ(profile.ThemeBackgroundIndex(), 3);
    EXPECT_EQ(profile.ThemePieceIndex(), 2);
    EXPECT_EQ(profile.ThemeLineIndex(), 4);
}

TEST(ProfileManager, SavedGamesRoundTripAndClear) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    profile.SaveGame(EGameMode::Challenge, SavedGame(EGameMode::Challenge, 5));
    const auto loaded = profile.LoadGame(EGameMode::Challenge);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->Level, 5);
    EXPECT_EQ(loaded->PieceIdsExcludeBlock, (IntGrid{{1, 1}, {2, 102}}));
    EXPECT_FALSE(profile.LoadGame(EGameMode::Endless).has_value());
    profile.SaveGame(EGameMode::Challenge, std::nullopt);
    // The fallback "unset" would come back if the key were gone, so this shows that clearing a
    // game overwrites the key and does not remove it.
    EXPECT_EQ(f.preferences.GetString("ChallengeSave", "unset"), "");
    EXPECT_FALSE(profile.LoadGame(EGameMode::Challenge).has_value());
}

TEST(ProfileManager, UnusableSavedGamesCountAsNone) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    // The level that the stored games are held against: number 5 with a 2 x 2 board. Each part
    // below changes one thing so that its refusal has a single cause.
    LevelModel level;
    level.Level = 5;
    level.NumRow = 2;
    level.NumCol = 2;
    level.NumType = 2;

    // Zero timestamp.
    GameSaveModel save = SavedGame(EGameMode::Challenge, 5);
    save.SaveTimestamp = 0;
    profile.SaveGame(EGameMode::Challenge, save);
    EXPECT_FALSE(profile.LoadGame(EGameMode::Challenge).has_value());

    // Damaged text: none, logged, and the text stays in the store.
    f.preferences.SetString("ChallengeSave", "{\"st\":\"12\",\"m\":");
    {
        // The capture lives in its own block, so it covers just the two loads of the damaged text.
        // Both forms of LoadGame have to refuse it.
        platform::LogCapture log;
        EXPECT_FALSE(profile.LoadGame(EGameMode::Challenge).has_value());
        EXPECT_FALSE(profile.LoadGame(EGameMode::Challenge, level).has_value());
        EXPECT_GE(log.Count(platform::LogLevel::Error), 1);
    }
    // Loading leaves the damaged text alone, so a failed read does not destroy what was stored.
    EXPECT_EQ(f.preferences.GetString("ChallengeSave"), "{\"st\":\"12\",\"m\":");

    // Saved under another mode's key.
    profile.SaveGame(EGameMode::Challenge, SavedGame(EGameMode::Endless, 5));
    {
        qmtest::ExpectErrors otherMode("saved in another mode");
        EXPECT_FALSE(profile.LoadGame(EGameMode::Challenge).has_value());
    }

    // Another level, another size.
    profile.SaveGame(EGameMode::Challenge, SavedGame(EGameMode::Challenge, 6));
    // Without a level there is nothing to compare number and size with, so the record loads. The
    // form that takes a level makes those checks.
    EXPECT_TRUE(profile.LoadGame(EGameMode::Challenge).has_value());
    {
        qmtest::ExpectErrors otherLevel("it belongs to level 6, not 5");
        EXPECT_FALSE(profile.LoadGame(EGameMode::Challenge, level).has_value());
    }
    LevelModel wider = level;
    // The level number now matches the stored game, so the width is the one thing left to refuse.
    wider.Level = 6;
    wider.NumCol = 3;
    {
        qmtest::ExpectErrors otherSize("its board is not 2 x 3");
        EXPECT_FALSE(profile.LoadGame(EGameMode::Challenge, wider).has_value());
    }

    // A fitting one keeps its bomb only on a tile.
    GameSaveModel bombed = SavedGame(EGameMode::Challenge, 5);
    // Cell (0, 1) is empty on this board, so the bomb placed there has no tile. The game is still
    // resumed, without the bomb.
    bombed.PieceIdsExcludeBlock = {{1, 0}, {0, 1}};
    bombed.SetBomb(0, 1, 12);
    profile.SaveGame(EGameMode::Challenge, bombed);
    const auto resumed = profile.LoadGame(EGameMode::Challenge, level);
    ASSERT_TRUE(resumed.has_value());
    EXPECT_FALSE(resumed->IsHasBomb());
}

TEST(ProfileManager, ReadsBackAfterTheFileIsReopened) {
    const std::string dir = testing::TempDir() + "quillmere_profile_" +
                            std::to_string(testing::UnitTest::GetInstance()->random_seed());
    // Cleared before the run as well as after it, since a run that was cut short may have left its
    // files behind and they would be read as this profile.
    std::filesystem::remove_all(dir);
    {
        // The block ends the first store and manager before the second pair opens the same
        // directory, so the values below come from the files and not from memory.
        platform::FilePreferenceStore store(dir);
        ProfileManagerContext context;
        context.Preferences = &store;
        context.BackgroundQuantity = [] { return 5; };
        ProfileManager profile(std::move(context));
        profile.SetChallengeLevel(77);
        profile.SetStar(4321);
        profile.SetItemExtraTime(3);
        profile.SetFreeGiftTimestamp(1'800'000'000'000);
        profile.SetIsShake(false);
        profile.SetMusicIndex(2);  // written without a flush ...
        profile.SaveGame(EGameMode::TimeBomb, SavedGame(EGameMode::TimeBomb, 4));
        profile.SetThemeLineQuantity(3);  // ... and flushed by the next flushing setter
    }
    {
        platform::FilePreferenceStore store(dir);
        ProfileManagerContext context;
        context.Preferences = &store;
        // The background quantity is not given here, and none of the values read back below
        // depends on it.
        const ProfileManager profile(std::move(context));
        EXPECT_EQ(profile.ChallengeLevel(), 77);
        EXPECT_EQ(profile.Star(), 4321);
        EXPECT_EQ(profile.ItemExtraTime(), 3);
        EXPECT_EQ(profile.FreeGiftTimestamp(), 1'800'000'000'000);
        EXPECT_FALSE(profile.IsShake());
        EXPECT_EQ(profile.MusicIndex(), 2);
        EXPECT_EQ(profile.ThemeLineQuantity(), 3);
        const auto save = profile.LoadGame(EGameMode::TimeBomb);
        ASSERT_TRUE(save.has_value());
        EXPECT_EQ(save->Level, 4);
        // The file still holds the scrambled star count; the getter above is what turned it back
        // into 4321.
        EXPECT_EQ(store.GetInt("Star"), MyEncryptedNumber::EncryptInt(4321));
    }
    std::filesystem::remove_all(dir);
}

TEST(ProfileManager, DamagedTimestampReadsAsZero) {
    ProfileFixture f;
    const ProfileManager profile = f.Make();
    f.preferences.SetString("FreeGiftTimestamp", "12ab");
    platform::LogCapture log;
    // The leading 12 must not be taken: a text that is not a number to its end counts as no
    // timestamp, with one error logged.
    EXPECT_EQ(profile.FreeGiftTimestamp(), 0);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
}

// A gift wait in seconds becomes a timestamp in milliseconds without
// overflowing; a remote wait outside a day's range of sense is clamped.
TEST(ProfileManager, FreeGiftWaitIsComputedIn64BitsAndClamped) {
    constexpr std::int64_t now = 1'800'000'000'000;
    // Taken from the manager's own limit, so the rows on both sides of it stay right if the limit
    // is changed.
    constexpr std::int64_t longest = ProfileManager::MAX_FREE_GIFT_SECOND;
    struct Case {
        std::int64_t seconds;
        std::int64_t expectedWait;  // milliseconds
        int errors;
    };
    // The longest wait itself passes without an error, while one second more is cut back and
    // logged. Zero is a valid wait, so it logs nothing, but -5 is raised to zero with an error.
    const Case cases[] = {
        {18000, 18'000'000, 0},
        {600, 600'000, 0},
        {2'147'484, 2'147'484'000, 0},  // 1000 times this passes 2^31
        {longest, longest * 1000, 0},
        {longest + 1, longest * 1000, 1},
        {2'147'483'647, longest * 1000, 1},
        {0, 0, 0},
        {-5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        ProfileFixture f;
        ProfileManager profile = f.Make();
        platform::LogCapture log;
        profile.SetFreeGiftAfterSeconds(now, c.seconds);
        // Subtracting the start leaves the wait itself, so a product cut to 32 bits would show as
        // a wrong or negative number.
        EXPECT_EQ(profile.FreeGiftTimestamp() - now, c.expectedWait);
        EXPECT_EQ(log.Count(platform::LogLevel::Error), c.errors);
    }
}

// ---- cloud copy ----

TEST(ProfileCloud, FirstStartFillsAnEmptyCloud) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    EXPECT_FALSE(profile.SyncCloudProfile());
    // This flag marks the cloud as filled. The tests that prepare a cloud copy by hand set it
    // first, so that the sync compares the copy.
    EXPECT_TRUE(f.cloud.GetBool("IsCanRead"));
    EXPECT_EQ(f.cloud.Count(), 31u);
    // The cloud gets the effective defaults and not just stored values, since nothing has been
    // stored yet: a locked item arrives as -1.
    EXPECT_EQ(f.cloud.GetLong("ItemExtraTime"), -1);
    EXPECT_EQ(f.cloud.GetLong("ChallengeLevel"), 1);
    EXPECT_EQ(f.cloud.GetLong("ThemeBackgroundQuantity"), 2);
    EXPECT_FALSE(f.reports.IsHasChangeProfile);
    // Filling the cloud goes one way: the local store stays untouched and no profile change is
    // announced.
    EXPECT_TRUE(f.preferences.Values().empty());
}

TEST(ProfileCloud, FurtherCloudCopyReplacesTheLocalProfile) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    f.cloud.SetBool("IsCanRead", true);
    // The local profile is new and stands at level 1, so 40 puts the cloud ahead and the whole
    // copy is taken.
    f.cloud.SetLong("ChallengeLevel", 40);
    f.cloud.SetLong("EndlessLevel", 1);
    f.cloud.SetLong("LimitedTimeLevel", 1);
    f.cloud.SetLong("TimeBombLevel", 1);
    f.cloud.SetLong("Star", 5000);
    f.cloud.SetLong("ThemePieceIndex", 2);
    f.cloud.SetLong("ItemSearch", 250);  // bounded by its setter
    f.cloud.SetLong("FreeGiftTimestamp", 9'000'000'000'000);
    // 2^32 + 5 does not fit 32 bits; keeping the low 32 bits leaves 5, the value checked after the
    // sync.
    f.cloud.SetLong("OfferRating", (std::int64_t{1} << 32) + 5);  // narrowed to 32 bits
    profile.SyncCloudProfile();
    EXPECT_EQ(profile.OfferRating(), 5);
    EXPECT_EQ(profile.ChallengeLevel(), 40);
    EXPECT_EQ(profile.Star(), 5000);
    EXPECT_EQ(profile.ThemePieceIndex(), 2);
    EXPECT_EQ(profile.ItemSearch(), 99);
    // Adopted values go through the usual bounds and back out, so the cloud's 250 is corrected to
    // 99 as well.
    EXPECT_EQ(f.cloud.GetLong("ItemSearch"), 99);
    EXPECT_EQ(profile.FreeGiftTimestamp(), 9'000'000'000'000);
    // Keys the cloud lacks take their defaults: the locked items stay locked.
    EXPECT_EQ(profile.ItemExtraTime(), -1);
    EXPECT_EQ(profile.ItemShuffle(), 1);
    EXPECT_EQ(profile.ThemeBackgroundQuantity(), 2);
    EXPECT_EQ(profile.RewardSmallLevel(), 1);
    EXPECT_EQ(f.reports.Count("PostAchievementChallenge"), 1);
    EXPECT_EQ(f.reports.Count("PostLeaderboardChallenge"), 1);
    EXPECT_TRUE(f.reports.IsHasChangeProfile);
}

// The level decides first: the cloud wins at 9 against 5 although the local side has 50 plays and
// 50 gifts. On equal levels, more local plays or more local gifts keep the local profile, and a
// full tie goes to the cloud.
TEST(ProfileCloud, WhichCopyWins) {
    struct Case {
        const char* name;
        int localLevel;
        int localPlays;
        int localGifts;
        int cloudLevel;
        int cloudPlays;
        int cloudGifts;
        bool cloudWins;
    };
    const Case cases[] = {
        {"local further", 9, 0, 0, 5, 0, 0, false},
        {"cloud further", 5, 50, 50, 9, 0, 0, true},
        {"equal, more local plays", 7, 12, 0, 7, 10, 0, false},
        {"equal, more local gifts", 7, 10, 3, 7, 10, 2, false},
        {"equal everything", 7, 10, 2, 7, 10, 2, true},
        {"equal, fewer local plays", 7, 9, 2, 7, 10, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFixture f;
        ProfileManager profile = f.Make();
        profile.SetChallengeLevel(c.localLevel);
        profile.SetPlayGameQuantity(c.localPlays);
        profile.SetFreeGiftQuantity(c.localGifts);
        profile.SetStar(111);
        // The setters above have already copied their values to the cloud. Clearing it leaves just
        // the values of this case, so the two sides really differ.
        f.cloud.Clear();
        f.cloud.SetBool("IsCanRead", true);
        f.cloud.SetLong("ChallengeLevel", c.cloudLevel);
        f.cloud.SetLong("EndlessLevel", 1);
        f.cloud.SetLong("LimitedTimeLevel", 1);
        f.cloud.SetLong("TimeBombLevel", 1);
        f.cloud.SetLong("PlayGameQuantity", c.cloudPlays);
        f.cloud.SetLong("FreeGiftQuantity", c.cloudGifts);
        f.cloud.SetLong("Star", 999);
        f.reports.Clear();
        profile.SyncCloudProfile();
        // The star counts 111 and 999 take no part in the choice, so they show which copy was kept
        // even when the levels are equal.
        EXPECT_EQ(profile.Star(), c.cloudWins ? 999 : 111);
        EXPECT_EQ(profile.ChallengeLevel(), c.cloudWins ? c.cloudLevel : c.localLevel);
        // The change flag rises whether or not anything was replaced.
        EXPECT_TRUE(f.reports.IsHasChangeProfile);
    }
}

TEST(ProfileCloud, ADamagedCloudLevelIsNotAdopted) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    profile.SetChallengeLevel(3);
    f.cloud.SetBool("IsCanRead", true);
    // Placed after the local level was set, since that setter wrote 3 to this same key. The
    // largest 32-bit number and the 0 below are both outside the range of real levels.
    f.cloud.SetLong("ChallengeLevel", 2147483647);
    f.cloud.SetLong("EndlessLevel", 8);
    f.cloud.SetLong("LimitedTimeLevel", 0);
    f.cloud.SetLong("TimeBombLevel", 1);
    f.cloud.SetLong("Star", 700);
    platform::LogCapture log;
    profile.SyncCloudProfile();
    // The damaged levels stand at the local ones; the sound rest of the copy is further on and is taken.
    EXPECT_EQ(profile.ChallengeLevel(), 3);
    EXPECT_EQ(profile.LimitedTimeLevel(), 1);
    EXPECT_EQ(profile.EndlessLevel(), 8);
    EXPECT_EQ(profile.Star(), 700);
    EXPECT_EQ(f.cloud.GetLong("ChallengeLevel"), 3);  // repaired by the adoption's own write
    // One error for each damaged level, the 2147483647 and the 0.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "ChallengeLevel 2147483647"));

    // A damaged level cannot tip the comparison either.
    ProfileFixture g;
    ProfileManager other = g.Make();
    other.SetEndlessLevel(5);
    g.cloud.SetBool("IsCanRead", true);
    g.cloud.SetLong("ChallengeLevel", -40);
    g.cloud.SetLong("EndlessLevel", 2);
    g.cloud.SetLong("Star", 900);
    other.SyncCloudProfile();
    EXPECT_EQ(other.EndlessLevel(), 5);
    // The cloud's 900 stars were not taken: the star count still has its default.
    EXPECT_EQ(other.Star(), 0);
}

TEST(ProfileCloud, AdoptedCountersDoNotPostAchievementsAsIfEarnedNow) {
    ProfileFixture f;
    ProfileManager profile = f.Make();
    f.cloud.SetBool("IsCanRead", true);
    f.cloud.SetLong("ChallengeLevel", 12);
    f.cloud.SetLong("PlayGameQuantity", 80);
    f.cloud.SetLong("FreeGiftQuantity", 6);
    f.cloud.SetLong("RewardSmallLevel", 4);
    f.cloud.SetLong("RewardLargeLevel", 3);
    // Drops what was recorded so far, so the counts below belong to the sync.
    f.reports.Clear();
    profile.SyncCloudProfile();
    EXPECT_EQ(profile.PlayGameQuantity(), 80);
    EXPECT_EQ(profile.RewardLargeLevel(), 3);
    // These counters may have been earned long ago on another device, so adopting them has to stay
    // silent. The block on posts must also end with the sync, which the setter at the end checks.
    for (const char* post : {"PostAchievementPlay", "PostAchievementFreeGiftHunter", "PostAchievementBlueChestHunter",
                             "PostAchievementPinkChestHunter"})
        EXPECT_EQ(f.reports.Count(post), 0) << post;
    // Levels only unlock what they prove: posted again.
    EXPECT_EQ(f.reports.Count("PostAchievementChallenge"), 1);
    // Once adopted, the counters post as usual.
    profile.SetPlayGameQuantity(81);
    EXPECT_EQ(f.reports.Count("PostAchievementPlay"), 1);
}

TEST(ProfileCloud, HeldWritesReachTheCloudOnlyWhenTheLocalProfileStays) {
    // Both cases write the same local values during the hold and differ in the cloud's level: 1 is
    // behind the local 6, and 40 is ahead of it.
    struct Case {
        const char* name;
        int cloudLevel;
        bool isLocalKept;
    };
    for (const Case c : {Case{"local further", 1, true}, Case{"cloud further", 40, false}}) {
        SCOPED_TRACE(c.name);
        ProfileFixture f;
        ProfileManager profile = f.Make();
        f.cloud.SetBool("IsCanRead", true);
        f.cloud.SetLong("ChallengeLevel", c.cloudLevel);
        f.cloud.SetLong("Star", 500);
        // The hold has to begin before the setters. Otherwise they would overwrite the cloud
        // values before the two sides could be compared.
        profile.HoldCloudWrites();
        profile.SetChallengeLevel(6);
        profile.SetStar(20);
        // During the hold the writes are local, so the cloud still shows the values placed above.
        EXPECT_EQ(f.cloud.GetLong("ChallengeLevel"), c.cloudLevel);
        EXPECT_EQ(f.cloud.GetLong("Star"), 500);
        profile.SyncCloudProfile();
        // The sync ends the hold whichever side wins, so no separate release is needed.
        EXPECT_FALSE(profile.IsHoldingCloudWrites());
        EXPECT_EQ(profile.ChallengeLevel(), c.isLocalKept ? 6 : 40);
        EXPECT_EQ(f.cloud.GetLong("ChallengeLevel"), c.isLocalKept ? 6 : 40);
        // If the local side stays, the held 20 is sent to the cloud; if the cloud wins, the held
        // value is dropped and 500 remains.
        EXPECT_EQ(f.cloud.GetLong("Star"), c.isLocalKept ? 20 : 500);
        // With the hold over, a setter copies to the cloud at once again.
        profile.SetStar(33);
        EXPECT_EQ(f.cloud.GetLong("Star"), 33);
    }
}

TEST(ProfileCloud, WithoutACloudStoreNothingHappens) {
    platform::MemoryPreferenceStore preferences;
    // Cloud, reports and achievements are left unset, so both the setter and the sync have to cope
    // without them. The sync returns false and the local star count stays as it was.
    ProfileManagerContext context;
    context.Preferences = &preferences;
    context.BackgroundQuantity = [] { return 3; };
    ProfileManager profile(std::move(context));
    profile.SetStar(5);
    EXPECT_FALSE(profile.SyncCloudProfile());
    EXPECT_EQ(profile.Star(), 5);
}
