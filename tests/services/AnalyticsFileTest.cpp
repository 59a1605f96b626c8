// The desktop's analytics backend: a JSON-lines log in the data folder that
// is written only while collection is on, rotated by size, and remote values
// read from a file through the facade's real parse-and-cache path.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "platform/Log.h"
#include "tests/platform/TempDir.h"

namespace {

// Parses each line as a JSON document of its own, so a half-written line throws and fails the
// test. A missing file gives an empty list, not an error, because the stream never opens and the
// loop does not run.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Puts the file-backed service behind the facade in place of the fixture's recording one. The
// folder is declared before the service, so it is destroyed after it and outlives any use the
// service makes of it.
class AnalyticsFile : public ServicesFixture {
protected:
    qmtest::TempDir folder;
    std::unique_ptr<platform::FileAnalyticsService> service;

    void SetUp() override {
        ServicesFixture::SetUp();
        // 1 << 20 is 1,048,576 bytes, far more than these tests write, so the log rotates only in
        // the test that asks for a small limit.
        Make(1 << 20);
    }
    // Can be called again within a test to imitate a restart: a new service takes over the same
    // folder and whatever files are in it. The manager gets a plain pointer, and ownership stays
    // with the fixture.
    void Make(std::size_t maxLogBytes) {
        platform::FileAnalyticsService::Options options;
        options.directory = folder.Path();
        options.maxLogBytes = maxLogBytes;
        options.keptLogs = 2;
        // A fixed clock makes the time text predictable: 1,800,000,000,123 ms after the epoch is
        // 2027-01-15T08:00:00.123Z, the value the line test expects.
        options.clockMs = [] { return std::int64_t{1'800'000'000'123}; };
        service = std::make_unique<platform::FileAnalyticsService>(std::move(options));
        AnalyticsManager::SetService(service.get());
    }
    void TearDown() override {
        // Detaches the service while it still exists, since the fixture's members are destroyed
        // only after TearDown and the manager would be left with a dangling pointer.
        AnalyticsManager::SetService(nullptr);
        ServicesFixture::TearDown();
    }
    void Start() {
        AnalyticsManager::LoadDefaultConfig();
        StartAnalytics();
    }
};

TEST_F(AnalyticsFile, EventsAndPropertiesAreLinesAUserCanRead) {
    Start();
    AnalyticsManager::LogClickFreeGift();
    AnalyticsManager::SetStar(120);
    const auto lines = ReadLines(service->LogPath());
    // Stops the test here if lines are missing, because the index size() - 2 below would wrap
    // around on a shorter list. Only a minimum is asked for, as start-up writes lines too.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), (nlohmann::json{{"time", "2027-01-15T08:00:00.123Z"}, {"event", "installer_"}}));
    EXPECT_EQ(lines[lines.size() - 2]["event"], "click_free_gift");
    EXPECT_EQ(lines.back(), (nlohmann::json{{"time", "2027-01-15T08:00:00.123Z"}, {"property", "Star"}, {"value", "120"}}));
}

TEST_F(AnalyticsFile, NothingIsWrittenWithoutConsent) {
    // A choice never made and a refusal must behave alike. Each round resets the manager and sets
    // the choice before starting, and the check is that the file does not exist at all, not merely
    // that it is empty.
    for (const auto choice : {platform::ConsentChoice::None, platform::ConsentChoice::Denied}) {
        consent.SetChoice(choice);
        AnalyticsManager::Reset();
        Start();
        AnalyticsManager::LogClickFreeGift();
        service->LogEvent("sent_past_the_facade");  // the backend itself collects nothing while switched off
        EXPECT_FALSE(folder.Exists("analytics.jsonl"));
    }
}

TEST_F(AnalyticsFile, AFullLogMovesAsideAndTheOldestGoes) {
    Make(200);
    // The service is switched on directly, without the facade's start-up, so the logs hold nothing
    // but the numbered events.
    service->SetAnalyticsCollectionEnabled(true);
    for (int i = 0; i < 12; ++i) service->LogEvent("event_" + std::to_string(i));
    const auto current = ReadLines(service->LogPath());
    const auto older = ReadLines(service->RotatedLogPath(1));
    const auto oldest = ReadLines(service->RotatedLogPath(2));
    EXPECT_FALSE(folder.Exists("analytics.3.jsonl"));
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(oldest.empty());
    EXPECT_EQ(current.back()["event"], "event_11");
    // No event may be lost where one file ends and the next begins. If the current file holds
    // three lines, 9 to 11, the one before it must end with event_8.
    EXPECT_EQ(older.back()["event"].get<std::string>(),
              "event_" + std::to_string(11 - static_cast<int>(current.size())));
    for (const char* name : {"analytics.jsonl", "analytics.1.jsonl", "analytics.2.jsonl"})
        EXPECT_LE(folder.Read(name).size(), 200u) << name;
    // Appending after a restart continues the file and its size count.
    Make(200);
    // The switch belongs to the service object, so the new one has to be enabled again before it
    // writes.
    service->SetAnalyticsCollectionEnabled(true);
    service->LogEvent("after_restart");
    EXPECT_LE(folder.Read("analytics.jsonl").size(), 200u);
}

TEST_F(AnalyticsFile, NoRemoteFileKeepsTheDefaultsWithoutAnErrorLine) {
    // The capture is created before the start so that it also sees what is logged while the remote
    // values are being looked for.
    platform::LogCapture capture;
    Start();
    AnalyticsManager::CheckAndSaveRemoteConfig();
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftSecond(), 18000);
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigRewardedVideoHigh(), "quillmere-rewarded-high");
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);
    EXPECT_FALSE(AnalyticsManager::IsFetched());
}

TEST_F(AnalyticsFile, ARemoteFileGoesThroughTheParseAndIsCached) {
    // The file must be in place before Start, which already reads it. Its two parts differ in
    // form: "android" is a nested object, whereas "common" is a string that itself contains JSON
    // and so needs a second parse. The gift_second inside it ends up both in the getter and in the
    // preferences under the same key.
    folder.Write("remote_config.json", R"({
        "android": {"banner_id_high": "b", "interstitial_id_high": "i", "interstitial_id_high2": "i2",
                    "rewarded_id_high": "file-r-h", "rewarded_id_high2": "r2"},
        "common": "{\"banner_offset_millisecond\": 1, \"interstitial_offset_millisecond\": 1, \"gift_second\": 3600}"})");
    Start();
    EXPECT_TRUE(AnalyticsManager::IsFetched());
    AnalyticsManager::CheckAndSaveRemoteConfig();
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigRewardedVideoHigh(), "file-r-h");
    EXPECT_EQ(AnalyticsManager::GetRemoteConfigFreeGiftSecond(), 3600);
    EXPECT_EQ(Prefs().GetInt("gift_second", 0), 3600);
}

TEST_F(AnalyticsFile, ADamagedRemoteFileIsLoggedAndNotUsed) {
    // Three ways to be unusable: an object cut short, valid JSON that is an array and not an
    // object, and 300 << 10 = 307,200 blanks with no value in them.
    for (const std::string& text : {std::string("{\"android\": "), std::string("[1]"), std::string(300 << 10, ' ')}) {
        folder.Write("remote_config.json", text);
        AnalyticsManager::Reset();
        // A fresh capture for each round, so the count of one error applies to each damaged file
        // separately.
        platform::LogCapture capture;
        Start();
        EXPECT_FALSE(AnalyticsManager::IsFetched());
        EXPECT_EQ(capture.Count(platform::LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "remote_config.json"));
    }
}

}  // namespace
