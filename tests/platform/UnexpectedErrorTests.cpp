// The test main's listener: an error logged outside a capture fails the test;
// inside a capture, or declared with ExpectErrors, it does not.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "tests/support/ExpectErrors.h"

namespace {

TEST(UnexpectedErrorTests, AnErrorOutsideACaptureFailsTheTest) {
    // EXPECT_NONFATAL_FAILURE catches what the statement raises and passes only for exactly one
    // failure holding this text. The failure must therefore come during the Error call, on this
    // thread. The text also fixes the form of the line: "[Store] Load(): " and then the message.
    EXPECT_NONFATAL_FAILURE(platform::Log::Error("Store", "Load", "a damaged file"),
                            "an error was logged outside a log capture: [Store] Load(): a damaged file");
}

TEST(UnexpectedErrorTests, WarningsAndCapturedErrorsPass) {
    platform::Log::Warning("Store", "Load", "a value was replaced");
    {
        platform::LogCapture capture;
        platform::Log::Error("Store", "Load", "a damaged file");
        EXPECT_EQ(capture.Count(platform::LogLevel::Error), 1);
    }
    // The capture ended with its block. One still alive here would hide errors logged later.
    EXPECT_FALSE(platform::LogCapture::AnyAlive());
}

TEST(UnexpectedErrorTests, ExpectErrorsAcceptsTheErrorItNames) {
    qmtest::ExpectErrors errors("damaged");
    platform::Log::Error("Store", "Load", "a damaged file");
}

TEST(UnexpectedErrorTests, ExpectErrorsFailsWhenTheErrorNeverComes) {
    // The inner braces end the object inside the macro, because its destructor is what reports the
    // missing error.
    EXPECT_NONFATAL_FAILURE({ qmtest::ExpectErrors errors("damaged"); },
                            "no error line containing \"damaged\" was logged");
    // The first error meets the expectation, so the second gives the single failure the macro
    // accepts.
    EXPECT_NONFATAL_FAILURE(
        {
            qmtest::ExpectErrors errors("damaged");
            platform::Log::Error("Store", "Load", "a damaged file");
            platform::Log::Error("Store", "Load", "a missing file");
        },
        "an error without \"damaged\" was logged: [Store] Load(): a missing file");
}

TEST(UnexpectedErrorTests, OnlyTheNamedErrorsPassAndInnerCapturesKeepTheirOwn) {
    EXPECT_NONFATAL_FAILURE(
        {
            qmtest::AllowErrors allowed("built in");
            platform::Log::Error("Manager", "Init", "a built in form stands in");
            platform::Log::Error("Manager", "Init", "a missing file");
        },
        "an error without \"built in\" was logged: [Manager] Init(): a missing file");
    qmtest::AllowErrors allowed("built in");
    {
        // The inner object takes the "missing" error as its own, so the outer one, which names
        // "built in", must not fail on it. The outer still records the line, marked as not
        // innermost.
        qmtest::ExpectErrors inner("missing");
        platform::Log::Error("Manager", "Init", "a missing file");
    }
    ASSERT_EQ(allowed.Lines().size(), 1u);
    EXPECT_FALSE(allowed.Lines()[0].isInnermost);
}

}  // namespace
