// The program-event queue: order, the current event, and the dropping poll.

#include "platform/event_queue.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace tavrel {
namespace {

ProgramEvent controlEvent(int control, int type = kControlActivated) {
    return ProgramEvent{.number = kEventControl, .control = control, .type = type};
}

TEST(EventQueue, PollGivesPostedEventsInOrderThenNothing) {
    EventQueue queue;
    queue.Post(controlEvent(11));
    queue.Post(ProgramEvent{.number = kEventCloseRequest, .window = 2});
    queue.Post(ProgramEvent{.number = kEventLeftButtonDown});

    EXPECT_EQ(queue.PollEvent(), kEventControl);
    EXPECT_EQ(queue.current().control, 11);
    EXPECT_EQ(queue.PollEvent(), kEventCloseRequest);
    EXPECT_EQ(queue.current().window, 2);
    EXPECT_EQ(queue.PollEvent(), kEventLeftButtonDown);
    EXPECT_EQ(queue.current().window, kNoNumber);
    EXPECT_EQ(queue.current().control, kNoNumber);
    EXPECT_EQ(queue.PollEvent(), kEventNone);
    EXPECT_EQ(queue.current().control, kNoNumber);
}

TEST(EventQueue, PollTurnsPendingToolkitWorkIntoEventsWithoutWaiting) {
    EventQueue queue;
    // A signal delivered through the toolkit's queue becomes a program event at the poll.
    QTimer::singleShot(0, [&queue] { queue.Post(controlEvent(21)); });
    int number = kEventNone;
    for (int i = 0; i < 100 && number == kEventNone; ++i) {
        number = queue.PollEvent();
    }
    EXPECT_EQ(number, kEventControl);
    EXPECT_EQ(queue.current().control, 21);
}

TEST(EventQueue, WheelRotationTravelsWithItsEvent) {
    EventQueue queue;
    queue.Post(ProgramEvent{
        .number = kEventControl, .control = 6, .type = kCanvasWheel, .wheelRotation = -240});
    ASSERT_EQ(queue.PollEvent(), kEventControl);
    EXPECT_EQ(queue.current().type, kCanvasWheel);
    EXPECT_EQ(queue.current().wheelRotation, -240);
}

TEST(EventQueue, DroppingPollKeepsEarlierEventsAndDropsWhatItProduced) {
    EventQueue queue;
    queue.Post(controlEvent(2));  // pending before a long operation began
    QTimer::singleShot(0, [&queue] { queue.Post(controlEvent(11)); });  // input arriving during it
    for (int i = 0; i < 20; ++i) {
        queue.PollOnceAndDrop();
    }
    // Exactly the earlier event is left.
    ASSERT_EQ(queue.PollEvent(), kEventControl);
    EXPECT_EQ(queue.current().control, 2);
    EXPECT_EQ(queue.PollEvent(), kEventNone);
}

}  // namespace
}  // namespace tavrel
