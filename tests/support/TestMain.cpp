// The main of every test binary: GoogleTest with one more listener, which
// fails the running test at each error line logged while no log capture is
// alive. Errors a test provokes on purpose are captured (support/ExpectErrors.h).
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

namespace {

class UnexpectedErrorListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        id_ = platform::Log::AddListener([](platform::LogLevel level, const std::string& text) {
            if (level != platform::LogLevel::Error || platform::LogCapture::AnyAlive()) return;
            ADD_FAILURE() << "an error was logged outside a log capture: " << text;
        });
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        platform::Log::RemoveListener(id_);
        id_ = -1;
    }

private:
    int id_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedErrorListener);
    return RUN_ALL_TESTS();
}
