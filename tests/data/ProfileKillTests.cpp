// A process that updates the profile and flushes is killed at random moments;
// the profile read afterwards holds the last flush the process acknowledged,
// or the one it had begun when it died, never an older one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "data/ProfileManager.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "tests/platform/TempDir.h"

namespace {

ProfileManagerContext ContextOn(platform::PreferenceStore& store) {
    ProfileManagerContext context;
    context.Preferences = &store;
    context.BackgroundQuantity = [] { return 4; };
    return context;
}

// What the child reports through the pipe: a flush begun or finished.
struct Note {
    std::int32_t star;
    std::int32_t done;  // 0 begun, 1 finished
};

[[noreturn]] void RunChild(const std::string& dir, int out) {
    platform::Log::SetTerminalLevel(platform::LogLevel::Error);
    platform::FilePreferenceStore store(dir);
    ProfileManager profile(ContextOn(store));
    std::int32_t star = profile.Star();
    GameSaveModel save;
    save.SaveTimestamp = 1;
    save.Level = 1;
    save.PieceIdsExcludeBlock.assign(12, std::vector<int>(20, 1));  // a full board: a flush of some size
    for (;;) {
        ++star;
        save.Star = star;
        profile.SetChallengeSave(save);  // written without a flush, goes with the next one
        Note begun{star, 0};
        if (::write(out, &begun, sizeof begun) != sizeof begun) ::_exit(3);
        profile.SetStar(star);
        if (profile.IsSaveFailing()) ::_exit(2);
        Note finished{star, 1};
        if (::write(out, &finished, sizeof finished) != sizeof finished) ::_exit(3);
    }
}

TEST(ProfileKill, AReopenHoldsTheLastAcknowledgedFlushOrTheOneInFlight) {
    constexpr int kKills = 50;
    std::mt19937 random(15061977u);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    qmtest::TempDir dir;
    std::int32_t lastDone = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            RunChild(dir.Path(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::int32_t lastBegun = lastDone;
        auto take = [&](const Note& note) {
            if (note.done) {
                EXPECT_EQ(note.star, lastBegun);
                lastDone = note.star;
            } else {
                EXPECT_EQ(note.star, lastDone + 1);
                lastBegun = note.star;
            }
        };
        // The first finished flush of this process, then a random moment.
        Note note{};
        while (::read(pipeEnds[0], &note, sizeof note) == sizeof note) {
            take(note);
            if (note.done) break;
        }
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
        while (::read(pipeEnds[0], &note, sizeof note) == sizeof note) take(note);
        ::close(pipeEnds[0]);

        platform::LogCapture log;
        platform::FilePreferenceStore store(dir.Path());
        const ProfileManager profile(ContextOn(store));
        const std::int32_t stored = profile.Star();
        EXPECT_GE(stored, lastDone);
        EXPECT_LE(stored, lastBegun);
        // The saved game went with the same flush as the star count.
        ASSERT_TRUE(profile.ChallengeSave().has_value());
        EXPECT_EQ(profile.ChallengeSave()->Star, stored);
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
        lastDone = stored;  // the next process goes on from what is stored
    }
}

}  // namespace
