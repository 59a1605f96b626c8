/*
 * Checks the exact text and level of log lines by capturing them in memory and comparing them
 * afterwards. A tag, an optional method name, a message and an optional colour go in, and one
 * formatted line comes out unless a switch holds it back. The switches are static, so the fixture
 * puts them back after a test.
 */
#include <gtest/gtest.h>

#include "foundation/MyCompileFlag.h"
#include "foundation/MyLogger.h"

namespace {

using platform::LogLevel;

class LoggerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Without this reset, a switch set in one test would silence the loggers in the tests that
        // run after it.
        MyCompileFlag::DISABLE_MY_LOGGER_ALL = false;
        MyCompileFlag::DISABLE_MY_LOGGER_INFO = false;
        MyCompileFlag::DISABLE_MY_LOGGER_WARNING = false;
        MyCompileFlag::DISABLE_MY_LOGGER_ERROR = false;
    }
    platform::LogCapture capture;
};

TEST_F(LoggerTest, LineShapes) {
    MyLogger::Info("GameScene", "_OnClickPause", "paused");
    MyLogger::Warning("GameScene", "short form");
    // An empty message still leaves the method part and its trailing space, unlike the short form,
    // which has no method part at all.
    MyLogger::Error("GameScene", "Load", "");
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[0].text, "[GameScene] _OnClickPause(): paused");
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.Lines()[1].text, "[GameScene] short form");
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[2].text, "[GameScene] Load(): ");
}

// The engine's located lines and the framework's uncoloured lines are one form.
TEST_F(LoggerTest, EngineLocatedLinesHaveTheFrameworkForm) {
    platform::Log::Error("ResourceStore", "Load", "\"a.png\" is damaged");
    platform::Log::Warning("ResourceStore", "Load", "");
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(capture.Lines()[0].text, "[ResourceStore] Load(): \"a.png\" is damaged");
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[1].text, "[ResourceStore] Load(): ");
    EXPECT_EQ(platform::Log::Located("A", "B", "c"), MyLogger::_FormatString("A", "B", "c", ELogColor::DEFAULT));
}

TEST_F(LoggerTest, ColourWrapsTheWholeLineAndOutOfRangeIsPlain) {
    EXPECT_EQ(MyLogger::_FormatString("A", "B", "c", ELogColor::UI), "<color=#FF9CFD>[A] B(): c</color>");
    EXPECT_EQ(MyLogger::_FormatString("A", "c", ELogColor::DARK_SDK), "<color=#05AEAB>[A] c</color>");
    // 9 and -1 lie above and below the colours, and both give the line without a tag.
    EXPECT_EQ(MyLogger::_FormatString("A", "B", "c", static_cast<ELogColor>(9)), "[A] B(): c");
    EXPECT_EQ(MyLogger::_FormatString("A", "c", static_cast<ELogColor>(-1)), "[A] c");
}

TEST_F(LoggerTest, Switches) {
    MyCompileFlag::DISABLE_MY_LOGGER_INFO = true;
    MyLogger::Info("A", "hidden");
    MyLogger::Warning("A", "shown");
    MyLogger::Error("A", "shown");
    EXPECT_EQ(capture.Lines().size(), 2u);
    // Drops the two lines already captured, so the check below sees what the next three calls add.
    capture.Clear();
    MyCompileFlag::DISABLE_MY_LOGGER_ALL = true;
    MyLogger::Info("A", "x");
    MyLogger::Warning("A", "x");
    MyLogger::Error("A", "x");
    EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
