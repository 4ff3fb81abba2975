// Runs GoogleTest against a virtual X server of its own: Xvfb is started before the
// QApplication, which then talks to it through the xcb platform. Where Xvfb is missing the
// tests skip themselves (XvfbMissing says why).
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

#include "xvfb_display.h"
#include "xvfb_test_main.h"

namespace tavrel::testing {
namespace {

std::string missingReason;
std::string displayName;

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        xvfb_ = XvfbDisplay::Start(kXvfbWidth, kXvfbHeight, missingReason);
        if (xvfb_ == nullptr) return;
        displayName = xvfb_->name();
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        application_.reset();
        xvfb_.reset();
    }

private:
    int argc_ = 1;
    char name_[8] = "tavrel";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<XvfbDisplay> xvfb_;
    std::unique_ptr<QApplication> application_;
};

}  // namespace

const std::string& XvfbMissing() { return missingReason; }
const std::string& XvfbDisplayName() { return displayName; }

}  // namespace tavrel::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new tavrel::testing::XvfbEnvironment);  // owned by GoogleTest
    return RUN_ALL_TESTS();
}
