// A double-click on a control is one activation, with the events a real double-click
// makes: the window system's press, release, press, release, which the toolkit turns into
// press, release, double-click, release for the widget.

#include <algorithm>
#include <vector>

#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "document_window_fixture.h"
#include "platform/image_button.h"

namespace tavrel {
namespace {

class DoubleClickWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override {
        StartSized();
        ShowActive();
    }

    // Double-clicks the middle of `control` through the window, as the window system does.
    void DoubleClick(ControlId control) {
        QWidget* widget = app_.mainWindow().control(control);
        QWidget& window = app_.mainWindow().window();
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                           widget->mapTo(&window, widget->rect().center()));
    }

    // The control events queued so far, by control; drained.
    std::vector<int> QueuedControls() {
        std::vector<int> controls;
        while (app_.events().PollEvent() != kEventNone) {
            const ProgramEvent& event = app_.events().current();
            if (event.number == kEventControl) controls.push_back(event.control);
        }
        return controls;
    }
};

TEST_F(DoubleClickWindowTest, ADoubleClickOnProcessRunsTheToolOnce) {
    OpenThroughRequester(WriteRampPicture("ramp.png", 6, 4));
    ChooseTool("Invert");
    const Picture& before = app_.document().workingImage();
    std::vector<std::uint8_t> inverted(before.bytes().begin(), before.bytes().end());
    for (std::size_t i = 0; i < inverted.size(); i += 4) {
        for (std::size_t channel = 0; channel < 3; ++channel) inverted[i + channel] ^= 0xFF;
    }
    DoubleClick(ButtonProcess);
    HandlePending();
    EXPECT_TRUE(std::ranges::equal(app_.document().workingImage().bytes(), inverted));
}

TEST_F(DoubleClickWindowTest, EachButtonCountsADoubleClickOnce) {
    // The centre button and an image button; a single click still counts.
    OpenThroughRequester(WriteRampPicture("ramp.png", 600, 400));
    QueuedControls();
    for (const ControlId control : {ButtonCenterView, ButtonSettings}) {
        app_.mainWindow().control(control)->setEnabled(true);
        DoubleClick(control);
        EXPECT_EQ(QueuedControls(), std::vector<int>{control}) << control;
        QTest::mouseClick(app_.mainWindow().control(control), Qt::LeftButton);
        EXPECT_EQ(QueuedControls(), std::vector<int>{control}) << control;
    }
}

}  // namespace
}  // namespace tavrel
