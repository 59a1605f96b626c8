// Test helpers for error lines. Every test binary fails a test that logs an
// error while no capture is alive (TestMain.cpp); a test that provokes an
// error on purpose says so by holding a capture over the step:
//
//     qmtest::ExpectErrors errors("could not read");
//     store.Load("broken");
//
// An ExpectErrors fails the test at the end of its scope unless an error
// containing the fragment was logged, and for each error that does not
// contain it. An AllowErrors accepts errors containing its fragment without
// asking for one (a fixture whose set-up is known to log), and fails the test
// for any other. Both judge only the errors of their own scope: those logged
// while a capture made later is alive belong to that capture. A plain
// platform::LogCapture accepts every error.
#pragma once

#include <string>

#include "platform/Log.h"

namespace qmtest {

class AllowErrors : public platform::LogCapture {
public:
    explicit AllowErrors(std::string fragment);
    ~AllowErrors();

protected:
    // How many errors of this scope contain the fragment; each other one fails the test.
    int _JudgeErrors() const;

    std::string _fragment;
    bool _isJudged = false;
};

class ExpectErrors : public AllowErrors {
public:
    explicit ExpectErrors(std::string fragment = "");
    ~ExpectErrors();
};

}  // namespace qmtest
