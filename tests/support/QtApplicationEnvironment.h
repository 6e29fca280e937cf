#pragma once

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace quintarn::testing {

// The application object of a widget test program, made only while tests run, not while they are
// merely listed (test discovery runs the program without a display platform). `beforeStart`, if
// given, runs first: what must be in place before the application is made.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    QtApplicationEnvironment(int& argc, char** argv, std::function<void()> beforeStart = {})
        : argc_(argc), argv_(argv), beforeStart_(std::move(beforeStart))
    {
    }
    void SetUp() override
    {
        if (beforeStart_) {
            beforeStart_();
        }
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int& argc_;
    char** argv_;
    std::function<void()> beforeStart_;
    std::unique_ptr<QApplication> application_;
};

}  // namespace quintarn::testing
