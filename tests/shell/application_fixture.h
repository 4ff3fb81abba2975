#pragma once
// The whole program started on the offscreen platform, without splash and without entering
// the event loop.

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shell/application.h"

namespace tavrel {

class ApplicationFixture : public testing::Test {
protected:
    /// Starts with the runnable program folder (medias and tools built beside the program).
    void StartInProgramFolder() { Start(QStringLiteral(TAVREL_TEST_PROGRAM_FOLDER)); }

    /// Starts with a folder that has neither medias nor tools.
    void StartInEmptyFolder() {
        ASSERT_TRUE(emptyFolder_.isValid());
        Start(emptyFolder_.path());
    }

    void Start(const QString& folder) {
        app_.StartUp({.programFolder = folder,
                      .showSplash = false,
                      .showMainWindow = false,
                      .runnerProgram = TAVREL_TEST_RUNNER_PROGRAM,
                      .toolSessions = toolSessions_,
                      .historyByteLimit = historyByteLimit_});
    }

    void ShowActive() {
        QWidget& window = app_.mainWindow().window();
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        while (app_.events().PollEvent() != kEventNone) {
        }
    }

    void Post(int control, int type = kControlActivated, int wheelRotation = 0) {
        app_.events().Post(ProgramEvent{.number = kEventControl,
                                        .control = control,
                                        .type = type,
                                        .wheelRotation = wheelRotation});
    }

    /// Handles every queued event as the loop does, without its sleep and quit test.
    void HandlePending() {
        while (app_.events().PollEvent() != kEventNone) {
            app_.DispatchEvent(app_.events().current());
        }
    }

    /// Where the started program runs its tools: in runners, as the program does, unless a
    /// test that looks inside a tool sets sessions of its own before starting.
    ToolSessionFactory toolSessions_;
    /// The undo history's bound; 0: the program's own.
    std::int64_t historyByteLimit_ = 0;
    QTemporaryDir emptyFolder_;
    Application app_;
};

}  // namespace tavrel
