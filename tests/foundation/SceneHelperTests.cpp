/*
 * Exercises the screenshot helpers and the background-thread helper. Each screenshot test works in
 * a temporary folder named after the process id, so parallel runs stay apart, and on a 32 by 48
 * headless screen whose size the captured image must repeat.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "foundation/MyUtilitiesScene.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Threads.h"

namespace {

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("qm_shots_" + std::to_string(::getpid()));
        MyUtilities::SetPersistentDataPath(dir_.string());
        engine.Headless()->SetScreenSize(32, 48);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    platform::Engine engine;
};

TEST_F(ScreenshotTest, NamesThatLeaveTheFolderAreRefused) {
    platform::LogCapture capture;
    // Each of the five names goes through both calls, and the check below asks for at least five
    // errors in the log.
    for (const char* bad : {"../evil.png", "a/b.png", "a\\b.png", "..", ""}) {
        EXPECT_FALSE(MyUtilities::GetScreenshotFilePath(bad)) << bad;
        EXPECT_FALSE(MyUtilities::CaptureScreenshot(bad)) << bad;
    }
    EXPECT_EQ(*MyUtilities::GetScreenshotFilePath("shot.png"), dir_.string() + "/shot.png");
    EXPECT_GE(capture.Count(platform::LogLevel::Error), 5);
}

TEST_F(ScreenshotTest, CaptureWritesAPngThatReadsBack) {
    EXPECT_FALSE(MyUtilities::GetScreenshot("none.png"));
    engine.Step();
    auto shot = MyUtilities::CaptureScreenshot("shot.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 32);
    EXPECT_EQ(shot->height, 48);
    auto back = MyUtilities::GetScreenshot("shot.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 32);
    EXPECT_EQ(back->pixels.size(), shot->pixels.size());
}

TEST(StartThreadTest, FailureIsCaughtInTheWorkerAndSkipsTheCallback) {
    platform::Engine engine;
    platform::LogCapture capture;
    std::atomic<int> jobs{0}, callbacks{0};
    MyUtilities::StartThread([&] { ++jobs; }, [&] { ++callbacks; });
    // An exception that escaped a plain std::thread would end the whole process, so it has to be
    // caught around the job. Its callback is skipped, which leaves the count at 1 from the first
    // call.
    MyUtilities::StartThread([&] { throw std::runtime_error("disk gone"); }, [&] { ++callbacks; });
    // The jobs write to locals captured by reference, so they must finish before the counters are
    // read or go out of scope.
    engine.Workers().JoinAll();
    EXPECT_EQ(jobs, 1);
    EXPECT_EQ(callbacks, 1);
    engine.Step();
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Error, "disk gone"));
}

}  // namespace
