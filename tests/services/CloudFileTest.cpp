// The desktop's cloud copy: a file of its own that outlives the preference
// file, written atomically, refused whole when damaged.
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/Log.h"
#include "tests/platform/TempDir.h"

namespace {

class CloudFile : public ServicesFixture {
protected:
    qmtest::TempDir folder;
    std::unique_ptr<platform::FileCloudKeyValueStore> store;

    void Open() {
        GameCenterManager::Reset();  // lets go of the previous store's listener
        store = std::make_unique<platform::FileCloudKeyValueStore>(folder.Path());
        GameCenterManager::SetCloud(store.get());
        Profile().SetCloud(store.get());
    }
    // One start of the game: the start-up of the games service, then the
    // reconciliation once both of its steps are over.
    void StartUp() {
        bool isReconciled = false;
        GameCenterManager::Initialize(nullptr, [&] {
            Profile().SyncCloudProfile();
            isReconciled = true;
        });
        ASSERT_TRUE(isReconciled);
    }
    void TearDown() override {
        GameCenterManager::SetCloud(nullptr);
        ServicesFixture::TearDown();
    }
};

TEST_F(CloudFile, WipingThePreferencesRestoresTheProgress) {
    Open();
    StartUp();  // first start: the never-written cloud receives the profile
    Profile().SetChallengeLevel(12);
    Profile().SetStar(450);
    Profile().SetThemePieceQuantity(3);
    GameCenterManager::Synchronize();

    Prefs().DeleteAll();
    Open();  // the next process reads the file
    EXPECT_EQ(Profile().ChallengeLevel(), 1);
    StartUp();
    EXPECT_EQ(Profile().ChallengeLevel(), 12);
    EXPECT_EQ(Profile().Star(), 450);
    EXPECT_EQ(Profile().ThemePieceQuantity(), 3);
    EXPECT_FALSE(folder.Exists("preferences.json"));
}

TEST_F(CloudFile, OnlyAFlushWritesAndAnUnchangedStoreIsNotRewritten) {
    Open();
    store->SetLong("Star", 9'000'000'000'000);
    store->SetBool("IsCanRead", true);
    EXPECT_FALSE(folder.Exists("cloud.json"));
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->IsDirty());
    const auto written = std::filesystem::last_write_time(folder.Path() + "/cloud.json");
    store->SetLong("Star", 9'000'000'000'000);  // the same value
    EXPECT_FALSE(store->IsDirty());
    EXPECT_FALSE(folder.Exists("cloud.json.tmp"));
    Open();
    EXPECT_EQ(store->GetLong("Star"), 9'000'000'000'000);
    EXPECT_TRUE(store->GetBool("IsCanRead"));
    EXPECT_EQ(std::filesystem::last_write_time(folder.Path() + "/cloud.json"), written);
}

TEST_F(CloudFile, ADamagedFileIsKeptAsideAndTheCloudStartsEmpty) {
    const std::vector<std::string> damaged = {
        "{\"kind\": \"cloud\", \"values\": {\"ChallengeLevel\": 4",       // cut short
        "{\"kind\": \"cloud\", \"values\": {\"ChallengeLevel\": \"40\"}}",  // a text
        "{\"kind\": \"preferences\", \"values\": {}}",
        std::string(platform::FileCloudKeyValueStore::MAX_FILE_BYTES + 1, ' '),
    };
    int n = 0;
    for (const std::string& text : damaged) {
        SCOPED_TRACE(n);
        folder.Write("cloud.json", text);
        platform::LogCapture capture;
        Open();
        ++n;
        EXPECT_FALSE(store->HasKey("ChallengeLevel"));
        EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "cloud.json.damaged-" + std::to_string(n)));
        EXPECT_EQ(folder.Read("cloud.json.damaged-" + std::to_string(n)), text);
        EXPECT_FALSE(folder.Exists("cloud.json"));
    }
}

}  // namespace
