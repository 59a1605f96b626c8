/*
 * Checks the memory and file preference stores, the file one mostly by opening a second store on
 * the same directory, which plays the part of a new process. A flush writes preferences.json.tmp,
 * keeps the replaced file as preferences.json.bak and then renames the new one into place; the
 * tests stop it between these stages or damage its files. The link() and fsync() defined here take
 * the place of the C library's and are steered by gFileCalls, shared state that a test must reset
 * after use.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

using namespace platform;

namespace {

using Stage = FilePreferenceStore::FlushStage;

// What the stand-ins for the C library's link() and fsync() below do: by
// default they only pass the call on.
struct FileCalls {
    bool isHardLinkRefused = false;   // link() fails as on a file system without hard links
    bool isRecordingSyncs = false;
    std::vector<std::string> synced;  // names of the files fsync() was called on, in order
};
FileCalls gFileCalls;

template <class Fn>
Fn NextDefinition(const char* name) {
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// C linkage and the exact name are what make calls from the store arrive here, so this cannot sit
// in the unnamed namespace.
extern "C" int link(const char* from, const char* to) noexcept {
    if (gFileCalls.isHardLinkRefused) {
        // Callers of link() read errno after a result of -1, so both have to be set to imitate the
        // refusal.
        errno = EPERM;
        return -1;
    }
    // Looked up once, at the first call that is passed on.
    static const auto next = NextDefinition<int (*)(const char*, const char*)>("link");
    return next(from, to);
}

extern "C" int fsync(int fd) {
    if (gFileCalls.isRecordingSyncs) {
        char target[PATH_MAX];
        // Linux shows each open descriptor as a symbolic link to its file, which turns the number
        // back into a path.
        const std::string fdPath = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(fdPath.c_str(), target, sizeof(target) - 1);
        // readlink() does not end the text with a null, so the length comes from n. A failed call
        // gives an empty name.
        const std::string path = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
        // Keeps what follows the last slash. Without a slash, npos + 1 wraps to 0 and the whole
        // text is kept. The name is the one the file has at the time of the sync, before any later
        // rename.
        gFileCalls.synced.push_back(path.substr(path.find_last_of('/') + 1));
    }
    static const auto next = NextDefinition<int (*)(int)>("fsync");
    return next(fd);
}

namespace {

TEST(PreferenceStoreTest, ValuesReadWithDefaultsByTheirOwnType) {
    MemoryPreferenceStore p;
    EXPECT_EQ(p.GetInt("Star", 5), 5);
    p.SetInt("Star", 12);
    p.SetFloat("MyBGM_Volume", 0.25f);
    p.SetString("ChallengeSave", "{\"a\":\"1\"}");
    EXPECT_EQ(p.GetInt("Star"), 12);
    EXPECT_FLOAT_EQ(p.GetFloat("MyBGM_Volume"), 0.25f);
    EXPECT_EQ(p.GetString("ChallengeSave"), "{\"a\":\"1\"}");
    EXPECT_EQ(p.GetFloat("Star", -1.0f), -1.0f);  // another type reads as absent
    EXPECT_TRUE(p.HasKey("Star"));
    p.DeleteKey("Star");
    EXPECT_FALSE(p.HasKey("Star"));
    EXPECT_TRUE(p.Flush());
    EXPECT_EQ(p.FlushCount(), 1);
}

TEST(PreferenceStoreTest, FlushedValuesComeBackInANewProcess) {
    qmtest::TempDir dir;
    {
        FilePreferenceStore p(dir.Path());
        p.SetInt("ChallengeLevel", 42);
        p.SetFloat("MySFX_Volume", 0.5f);
        // Quotes and bytes outside ASCII must come through the file unchanged.
        p.SetString("Name", "tile \"pair\" \xD8\xB9");
        ASSERT_TRUE(p.Flush());
        p.SetInt("Unflushed", 1);  // never flushed: gone with the process
    }
    // The first store has been destroyed by now, and its destructor must not have flushed the
    // pending value.
    FilePreferenceStore q(dir.Path());
    EXPECT_EQ(q.GetInt("ChallengeLevel"), 42);
    EXPECT_FLOAT_EQ(q.GetFloat("MySFX_Volume"), 0.5f);
    EXPECT_EQ(q.GetString("Name"), "tile \"pair\" \xD8\xB9");
    EXPECT_FALSE(q.HasKey("Unflushed"));
    EXPECT_FALSE(q.RecoveredFromBackup());
}

// The process dies inside a flush of Level=2 after Level=1 was flushed: a new
// process sees the value of the last flush that finished.
TEST(PreferenceStoreTest, DeathInsideAFlushKeepsTheLastFlushedValues) {
    struct Case {
        Stage stage;
        int expected;
    };
    // The rename is the turning point: a flush stopped before it leaves the old file with 1 in
    // place, and one stopped after it leaves the new file with 2.
    for (Case c : {Case{Stage::AfterTempWrite, 1}, Case{Stage::AfterBackup, 1}, Case{Stage::AfterRename, 2}}) {
        qmtest::TempDir dir;
        {
            FilePreferenceStore p(dir.Path());
            p.SetInt("Level", 1);
            ASSERT_TRUE(p.Flush());
            p.SetInt("Level", 2);
            p.SimulateCrashAfter(c.stage);
            // The result is not checked, since this flush is cut short on purpose.
            p.Flush();
        }
        FilePreferenceStore q(dir.Path());
        EXPECT_EQ(q.GetInt("Level"), c.expected) << static_cast<int>(c.stage);
        // Opening the store must also clear away a temp file left by the interrupted flush.
        EXPECT_FALSE(dir.Exists("preferences.json.tmp"));
    }
}

TEST(PreferenceStoreTest, HalfWrittenTempFileIsIgnored) {
    qmtest::TempDir dir;
    {
        FilePreferenceStore p(dir.Path());
        p.SetInt("Star", 7);
        ASSERT_TRUE(p.Flush());
    }
    dir.Write("preferences.json.tmp", "QMPREFS 1 0000");
    FilePreferenceStore q(dir.Path());
    EXPECT_EQ(q.GetInt("Star"), 7);
}

TEST(PreferenceStoreTest, DamagedFileIsKeptAsideAndTheLastGoodCopyIsUsed) {
    qmtest::TempDir dir;
    {
        FilePreferenceStore p(dir.Path());
        p.SetInt("Star", 1);
        ASSERT_TRUE(p.Flush());
        // The second flush turns the first file into the backup, so the main file holds 2 and the
        // backup 1. Reading 1 below therefore proves that the backup was used.
        p.SetInt("Star", 2);
        ASSERT_TRUE(p.Flush());
    }
    std::string good = dir.Read("preferences.json");
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::vector<Damage> damages = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"bit flip", [&] {
             std::string s = good;
             // Changes a single bit near the end, leaving the length and the start of the file as
             // they were.
             s[s.size() - 3] ^= 0x01;
             return s;
         }()},
        {"garbage", "\x00\x01\x02 not a preference file"},
        {"empty", ""},
    };
    for (const auto& d : damages) {
        // A fresh directory for each kind of damage, so that the file kept aside is numbered 1
        // every time.
        qmtest::TempDir copy;
        copy.Write("preferences.json", d.bytes);
        copy.Write("preferences.json.bak", dir.Read("preferences.json.bak"));
        LogCapture log;
        FilePreferenceStore q(copy.Path());
        EXPECT_EQ(q.GetInt("Star"), 1) << d.what;  // the previous good file
        EXPECT_TRUE(q.RecoveredFromBackup()) << d.what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged")) << d.what;
        EXPECT_TRUE(copy.Exists("preferences.json.damaged-1")) << d.what;
        EXPECT_EQ(copy.Read("preferences.json.damaged-1"), d.bytes);
        // After a recovery the store must still be able to save, and the next store must read the
        // new file normally.
        q.SetInt("Star", 3);
        ASSERT_TRUE(q.Flush());
        FilePreferenceStore r(copy.Path());
        EXPECT_EQ(r.GetInt("Star"), 3);
    }
}

TEST(PreferenceStoreTest, DamagedFileWithoutBackupStartsEmptyAndNeverCrashes) {
    qmtest::TempDir dir;
    dir.Write("preferences.json", "QMPREFS 1 zzzzzzzz\n{}");
    LogCapture log;
    FilePreferenceStore p(dir.Path());
    EXPECT_FALSE(p.HasKey("Star"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged"));
    // Starting empty must not leave the store unusable: it still takes values and flushes them.
    p.SetInt("Star", 9);
    EXPECT_TRUE(p.Flush());
}

// Where the file system has no hard links, the backup of the replaced file is
// a copy, and that copy reaches the disk before it becomes the backup.
TEST(PreferenceStoreTest, BackupCopyWithoutHardLinksIsSyncedBeforeItIsKept) {
    qmtest::TempDir dir;
    FilePreferenceStore p(dir.Path());
    p.SetInt("Star", 1);
    // Runs with the ordinary calls and only puts a file in place, so that the next flush has
    // something to back up.
    ASSERT_TRUE(p.Flush());
    const std::string first = dir.Read("preferences.json");
    // Refuses hard links and records syncs for the second flush only.
    gFileCalls = FileCalls{true, true, {}};
    p.SetInt("Star", 2);
    const bool flushed = p.Flush();
    // Copied out first, because the reset in the next line empties the list.
    const std::vector<std::string> synced = gFileCalls.synced;
    gFileCalls = FileCalls{};
    // Asserted only after the reset: a failing ASSERT leaves the test at once and would otherwise
    // leave link() refusing for the tests that follow.
    ASSERT_TRUE(flushed);
    EXPECT_EQ(dir.Read("preferences.json.bak"), first);
    EXPECT_FALSE(dir.Exists("preferences.json.bak.tmp"));
    // The sync was recorded under the temporary name, which shows that it came before the copy was
    // renamed to the backup.
    EXPECT_EQ(std::count(synced.begin(), synced.end(), "preferences.json.bak.tmp"), 1) << ::testing::PrintToString(synced);
    EXPECT_EQ(std::count(synced.begin(), synced.end(), "preferences.json.tmp"), 1) << ::testing::PrintToString(synced);
    FilePreferenceStore q(dir.Path());
    EXPECT_EQ(q.GetInt("Star"), 2);
}

}  // namespace
