/*
 * Judges the error lines a capture collected when it goes out of scope, adding a test failure for
 * each innermost one that lacks the fragment.
 */
#include "tests/support/ExpectErrors.h"

#include <gtest/gtest.h>

#include <utility>

namespace qmtest {

AllowErrors::AllowErrors(std::string fragment) : _fragment(std::move(fragment)) {}

AllowErrors::~AllowErrors() {
    if (!_isJudged) _JudgeErrors();
}

int AllowErrors::_JudgeErrors() const {
    int matching = 0;
    for (const Line& line : Lines()) {
        if (line.level != platform::LogLevel::Error || !line.isInnermost) continue;
        if (line.text.find(_fragment) != std::string::npos) {
            ++matching;
        } else {
            ADD_FAILURE() << "an error without \"" << _fragment << "\" was logged: " << line.text;
        }
    }
    return matching;
}

ExpectErrors::ExpectErrors(std::string fragment) : AllowErrors(std::move(fragment)) {}

ExpectErrors::~ExpectErrors() {
    // Set before the base destructor runs, which would otherwise judge the same lines again and
    // report each stray error twice.
    _isJudged = true;
    EXPECT_GT(_JudgeErrors(), 0) << "no error line containing \"" << _fragment << "\" was logged";
}

}  // namespace qmtest
