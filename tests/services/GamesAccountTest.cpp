// The desktop's games service: a local account file with each achievement's
// steps and unlock and each leaderboard's best score, read by the restore and
// listed by the screens.
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/Log.h"
#include "tests/platform/TempDir.h"

namespace {

using Screen = platform::FileGamesService::Screen;

// Runs the manager against the file-backed account in a scratch folder instead of the fixture's
// scripted service. The folder is declared before the account and so is removed after it.
class GamesAccount : public ServicesFixture {
protected:
    qmtest::TempDir folder;
    std::unique_ptr<platform::FileGamesService> account;
    std::vector<Screen> shown;

    // Calling it again stands for a new process on the same folder. The new account is built
    // before the assignment destroys the old one, so tests that reopen call Flush() first.
    void Open() {
        account = std::make_unique<platform::FileGamesService>(folder.Path(), GameCenterManager::AchievementDefinitions(),
                                                               GameCenterManager::LeaderboardIds());
        account->SetPresenter([this](Screen s) { shown.push_back(s); });
        GameCenterManager::SetService(account.get());
    }
    // An unknown id is reported as a failure and yields a default row. The ASSERT macros cannot be
    // used here because they return without a value.
    platform::FileGamesService::AchievementRow Row(const std::string& id) const {
        for (const auto& r : account->Achievements()) {
            if (r.id == id) return r;
        }
        ADD_FAILURE() << id << " is not listed";
        return {};
    }
    void TearDown() override {
        // The manager holds a plain pointer to the account, so it is detached before the member is
        // destroyed.
        GameCenterManager::SetService(nullptr);
        ServicesFixture::TearDown();
    }
};

TEST_F(GamesAccount, TheCatalogueHoldsEveryConfiguredAchievementWithItsSteps) {
    const auto catalogue = GameCenterManager::AchievementCatalog();
    // The modes give 19 + 14 + 12 + 12 = 57. Play adds 12, free gifts 7, item use 10 and each
    // chest group 5, counting First, the increments and their own Lucky id; the shared lucky chest
    // makes 97.
    EXPECT_EQ(catalogue.size(), 97u);
    EXPECT_EQ(catalogue.front().titleKey, "ACHIEVEMENT_CHALLENGE");
    EXPECT_EQ(catalogue.front().count, 2);
    const auto& play = ServicesConfig::Current().Play;
    EXPECT_EQ(play.Steps, (std::vector<int>{10, 25, 50, 100, 250, 500, 1000, 2500, 5000, 10000}));
    EXPECT_EQ(GameCenterManager::LeaderboardIds().size(), 4u);
}

TEST_F(GamesAccount, StepsUnlocksAndBestScoresOutliveTheProcess) {
    Open();
    const ServicesConfig& ids = ServicesConfig::Current();
    for (int i = 0; i < 12; ++i) Profile().SetPlayGameQuantity(i + 1);  // posts the play group each time
    Profile().SetChallengeLevel(11);
    Profile().SetChallengeLevel(4);  // a lower report keeps the best
    EXPECT_TRUE(account->Flush());
    Open();
    EXPECT_TRUE(Row(ids.Play.First).isUnlocked);
    EXPECT_EQ(Row(ids.Play.Incremental[0]).steps, 10);  // complete at its 10 steps, not past them
    EXPECT_TRUE(Row(ids.Play.Incremental[0]).isUnlocked);
    EXPECT_EQ(Row(ids.Play.Incremental[1]).steps, 12);
    EXPECT_FALSE(Row(ids.Play.Incremental[1]).isUnlocked);
    EXPECT_TRUE(Row(ids.Challenge[2]).isUnlocked);
    EXPECT_FALSE(Row(ids.Challenge[3]).isUnlocked);
    const auto boards = account->Leaderboards();
    ASSERT_EQ(boards.size(), 4u);
    EXPECT_EQ(boards[0].best, 10);  // Challenge reports levels completed
    // A board without a report has no value, which is different from a best score of 0.
    EXPECT_FALSE(boards[2].best.has_value());
    EXPECT_FALSE(account->IsDirty());
}

TEST_F(GamesAccount, AWipedProfileIsRestoredFromTheAccount) {
    Open();
    Profile().SetIsLoadProfileFromAchievement(false);
    Profile().SetTimeBombLevel(320);
    account->Flush();
    // Also brings back the restore flag that was switched off above, so the next start reads the
    // account. The exact level 320 is lost: it passed threshold 300 but not 400, hence 301.
    Prefs().DeleteAll();
    Open();
    // Lets Initialize run its start-up again, as in a new process.
    GameCenterManager::Reset();
    GameCenterManager::Initialize(nullptr, nullptr);
    EXPECT_EQ(Profile().TimeBombLevel(), 301);  // what the completed achievements prove
    EXPECT_FALSE(Profile().IsLoadProfileFromAchievement());
}

TEST_F(GamesAccount, TheScreensGoToThePresenter) {
    Open();
    GameCenterManager::ShowAchievement();
    GameCenterManager::ShowLeaderboard();
    EXPECT_EQ(shown, (std::vector<Screen>{Screen::Achievements, Screen::Leaderboards}));
    platform::LogCapture capture;
    // Without a presenter the request is dropped with a warning.
    account->SetPresenter(nullptr);
    GameCenterManager::ShowAchievement();
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Warning, "no screen"));
}

TEST_F(GamesAccount, ADamagedAccountIsKeptAsideAndStartsEmpty) {
    // One sample each for a negative step count, a score given as text and JSON that breaks off.
    // One bad entry is enough to set the whole file aside.
    for (const char* text : {R"({"kind": "games_account", "achievements": {"a": {"steps": -3, "unlocked": true}}, "leaderboards": {}})",
                             R"({"kind": "games_account", "achievements": {}, "leaderboards": {"b": "12"}})", "{"}) {
        SCOPED_TRACE(text);
        folder.Write("games_account.json", text);
        platform::LogCapture capture;
        Open();
        EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "damaged"));
        EXPECT_FALSE(folder.Exists("games_account.json"));
        for (const auto& board : account->Leaderboards()) EXPECT_FALSE(board.best.has_value());
    }
}

}  // namespace
