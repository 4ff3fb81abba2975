// Runs GoogleTest with one QApplication from the first test to the last. The application is
// made only when tests run, so listing them needs no display.
//
// Built twice: for widget tests on the offscreen platform, and with TAVREL_TEST_ON_XVFB for
// real windows on a virtual X server the test program starts itself before the
// QApplication, which then talks to it through the xcb platform. Where Xvfb is missing those
// tests skip themselves (XvfbMissing says why).
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>

#if TAVREL_TEST_ON_XVFB
#include "xvfb_display.h"
#include "xvfb_screen.h"
#endif

namespace tavrel::test {
namespace {

#if TAVREL_TEST_ON_XVFB
std::string missingReason;
std::string displayName;
#endif

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
#if TAVREL_TEST_ON_XVFB
        xvfb_ = XvfbDisplay::Start(kXvfbWidth, kXvfbHeight, missingReason);
        if (xvfb_ == nullptr) return;
        displayName = xvfb_->name();
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
#else
        // Widget tests run without a display, also when started by hand.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
#endif
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        application_.reset();
#if TAVREL_TEST_ON_XVFB
        xvfb_.reset();
#endif
    }

private:
    int argc_ = 1;
    char name_[8] = "tavrel";
    char* argv_[2] = {name_, nullptr};
#if TAVREL_TEST_ON_XVFB
    std::unique_ptr<XvfbDisplay> xvfb_;
#endif
    std::unique_ptr<QApplication> application_;
};

}  // namespace

#if TAVREL_TEST_ON_XVFB
const std::string& XvfbMissing() {
    return missingReason;
}
const std::string& XvfbDisplayName() {
    return displayName;
}
#endif

}  // namespace tavrel::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest owns the environment.
    ::testing::AddGlobalTestEnvironment(new tavrel::test::QtApplicationEnvironment);
    return RUN_ALL_TESTS();
}
