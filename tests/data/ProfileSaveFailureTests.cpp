// A profile flush that fails on a real fault (a read-only data folder, a full
// disk): the player is told once, the progress stays in memory and the flush
// is tried again until it goes through.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/MyLocalizationManager.h"
#include "data/ProfileManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "tests/platform/FileFaults.h"
#include "tests/platform/TempDir.h"

namespace {

class Fault {
public:
    virtual ~Fault() = default;
};
class ReadOnly final : public Fault {
public:
    explicit ReadOnly(const std::string& dir) : folder_(dir) {}
    bool Works() const { return folder_.Refuses(); }

private:
    qmtest::ReadOnlyFolder folder_;
};
class Full final : public Fault {
    qmtest::DiskFull full_{1024};
};

ProfileManagerContext ContextOn(platform::PreferenceStore& store) {
    ProfileManagerContext context;
    context.Preferences = &store;
    context.BackgroundQuantity = [] { return 4; };
    return context;
}

int StoredStar(const std::string& dir) {
    platform::FilePreferenceStore store(dir);
    return ProfileManager(ContextOn(store)).Star();
}

TEST(ProfileSaveFailure, ThePlayerIsToldOnceAndTheProgressIsSavedWhenItCanBe) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Fault>(const std::string&)> start;
    };
    const Case cases[] = {
        {"a read-only data folder",
         [](const std::string& dir) -> std::unique_ptr<Fault> {
             auto fault = std::make_unique<ReadOnly>(dir);
             return fault->Works() ? std::move(fault) : nullptr;
         }},
        {"a full disk", [](const std::string&) -> std::unique_ptr<Fault> { return std::make_unique<Full>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Engine engine;
        qmtest::TempDir dir;
        platform::FilePreferenceStore store(dir.Path());
        std::vector<std::string> shown;
        MyLocalizationManager::Instance()->LoadLanguage(MyLocalizationManagerBase::ELanguage::English);
        ProfileManagerContext context = ContextOn(store);
        context.ShowMessage = [&](const std::string& text) { shown.push_back(text); };
        ProfileManager profile(std::move(context));
        profile.SetStar(10);
        ASSERT_FALSE(profile.IsSaveFailing());

        std::unique_ptr<Fault> fault = c.start(dir.Path());
        if (!fault) {
            ADD_FAILURE() << "the fault could not be made on this file system";
            continue;
        }
        // Enough to outgrow the full disk's room.
        profile.SetChallengeSave(std::nullopt);
        store.SetString("Padding", std::string(4096, 'p'));
        platform::LogCapture log;
        profile.SetStar(20);
        profile.SetChallengeLevel(3);
        profile.SetEndlessLevel(4);
        EXPECT_TRUE(profile.IsSaveFailing());
        ASSERT_EQ(shown.size(), 1u);  // once, not per failed flush
        EXPECT_EQ(shown[0], "Progress could not be saved. Trying again.");
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "the profile could not be saved"));
        EXPECT_EQ(profile.Star(), 20);  // the game goes on with it
        EXPECT_EQ(StoredStar(dir.Path()), 10);  // the disk holds the last flush that went through

        // Still failing at the first retry: no second message.
        engine.RunFrames(static_cast<int>(ProfileManager::FLUSH_RETRY_SECONDS * 60) + 2);
        EXPECT_TRUE(profile.IsSaveFailing());
        EXPECT_EQ(shown.size(), 1u);

        // The fault goes; the next retry saves without any setter being called.
        fault.reset();
        engine.RunFrames(static_cast<int>(ProfileManager::FLUSH_RETRY_SECONDS * 60) + 2);
        EXPECT_FALSE(profile.IsSaveFailing());
        platform::FilePreferenceStore reopened(dir.Path());
        ProfileManager restarted(ContextOn(reopened));
        EXPECT_EQ(restarted.Star(), 20);
        EXPECT_EQ(restarted.ChallengeLevel(), 3);
        EXPECT_EQ(restarted.EndlessLevel(), 4);
        EXPECT_EQ(shown.size(), 1u);
    }
}

}  // namespace
