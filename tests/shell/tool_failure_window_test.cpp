// Tools that fail in their runner, in the running program on the offscreen platform: the
// program stays up, the picture, preview and thumbnail stay as they were, a French message
// names the tool and what happened, and ButtonStop ends a tool that never returns. A
// library that crashes, exits or hangs as it loads is left out of the list.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QProgressBar>
#include <QTimer>

#include "document_window_fixture.h"
#include "platform/image_button.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

const fs::path kHostileTools = fs::path(HOSTILE_PROGRAM_FOLDER) / "tools";

// The program started from a program folder of the test's, its tools run in runners.
class RunnerWindowFixture : public DocumentWindowFixture {
protected:
    // Links each of `tools` into the folder's tools/, and the medias beside it.
    void MakeProgramFolder(const std::vector<fs::path>& tools) {
        ASSERT_TRUE(programFolder_.isValid());
        ASSERT_TRUE(files_.isValid());
        const fs::path folder = programFolder_.path().toStdString();
        fs::create_directory(folder / "tools");
        for (const fs::path& tool : tools) {
            fs::create_symlink(tool, folder / "tools" / tool.filename());
        }
        fs::create_directory_symlink(fs::path(TAVREL_TEST_PROGRAM_FOLDER) / "medias",
                                     folder / "medias");
    }
    void StartFromProgramFolder() {
        app_.StartUp({.programFolder = programFolder_.path(),
                      .showSplash = false,
                      .showMainWindow = false,
                      .runnerProgram = TAVREL_TEST_RUNNER_PROGRAM});
    }
    // Lays the window out at its test size and opens a ramp picture.
    void OpenRamp() {
        QWidget& window = app_.mainWindow().window();
        window.setWindowState(Qt::WindowNoState);
        window.resize(kWindowWidth, kWindowHeight);
        app_.mainWindow().RelayoutMainWindow();
        OpenThroughRequester(WriteRampPicture("ramp.png", 120, 80));
        ASSERT_TRUE(app_.document().isOpen());
    }

    QTemporaryDir programFolder_;
};

class ToolFailureWindowTest : public RunnerWindowFixture {
protected:
    void SetUp() override {
        std::vector<fs::path> tools{fs::path(TAVREL_TEST_PROGRAM_FOLDER) / "tools" /
                                    "Tavrel_Edge.so"};
        for (const char* name :
             {"crash", "exit", "abort", "killed", "overrun", "endless", "settings_hang"}) {
            tools.push_back(kHostileTools / (std::string("hostile_") + name + ".so"));
        }
        MakeProgramFolder(tools);
        StartFromProgramFolder();
        OpenRamp();
    }

    ImageButton& Stop() { return *app_.mainWindow().imageButton(ButtonStop); }

    // Runs the chosen tool; once the run has enabled Stop, `act` is done, as a person
    // would do it while the tool works.
    void RunAndMeanwhile(const std::function<void()>& act) {
        AskAndMeanwhile([this] { Run(); }, act);
    }
    // Opens the chosen tool's settings, and does `act` while they are open.
    void OpenSettingsAndMeanwhile(const std::function<void()>& act) {
        AskAndMeanwhile([this] { Post(ButtonSettings); }, act);
    }
    void AskAndMeanwhile(const std::function<void()>& ask, const std::function<void()>& act) {
        QTimer press;
        press.setInterval(50);
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (!Stop().isEnabled()) return;
            press.stop();
            act();
        });
        press.start();
        ask();
        HandlePending();
    }
};

struct FailingTool {
    const char* label;
    const char* reason;
};

TEST_F(ToolFailureWindowTest, AFailingToolLeavesThePictureAndSaysWhatHappened) {
    const FailingTool tools[] = {
        {"Hostile-crash",
         "L'outil a acc\u00e9d\u00e9 \u00e0 une m\u00e9moire qui n'est pas la sienne."},
        {"Hostile-overrun",
         "L'outil a acc\u00e9d\u00e9 \u00e0 une m\u00e9moire qui n'est pas la sienne."},
        {"Hostile-exit", "L'outil a quitt\u00e9 son processus (code 7)."},
        {"Hostile-abort", "L'outil a abandonn\u00e9 son travail."},
        {"Hostile-killed",
         "L'outil a \u00e9t\u00e9 arr\u00eat\u00e9 par le syst\u00e8me, sans doute faute de "
         "m\u00e9moire."},
    };
    // Edge first, so the picture to keep is a tool's result, not the opened one.
    ChooseTool("Edge");
    Run();
    const Picture kept = app_.document().workingImage();
    const QImage preview = PreviewSurface().copy();
    const QImage thumbnail = ThumbnailSurface().copy();
    for (const FailingTool& tool : tools) {
        SCOPED_TRACE(tool.label);
        ChooseTool(tool.label);
        for (int attempt = 0; attempt < 2; ++attempt) {  // again, in a new runner
            test::SeenMessage message;
            test::AnswerNextMessage(&message);
            Run();
            ASSERT_TRUE(message.shown);
            EXPECT_EQ(message.title, QString::fromUtf8("\u00c9chec de l'outil"));
            EXPECT_EQ(message.text,
                      QString::fromUtf8("L'outil s'est arr\u00eat\u00e9 avant la fin ; l'image est "
                                        "rest\u00e9e telle qu'elle \u00e9tait :\n") +
                          tool.label + u'\n' + QString::fromUtf8(tool.reason));
            EXPECT_TRUE(std::ranges::equal(app_.document().workingImage().bytes(), kept.bytes()));
            EXPECT_EQ(PreviewSurface(), preview);
            EXPECT_EQ(ThumbnailSurface(), thumbnail);
            EXPECT_FALSE(Enabled(ButtonStop));
        }
    }
    // The program goes on: Edge still runs, on the kept picture.
    ChooseTool("Edge");
    Run();
    EXPECT_EQ(app_.mainWindow().progressTool()->value(), 100);
}

TEST_F(ToolFailureWindowTest, StopEndsAToolThatNeverReturns) {
    EXPECT_FALSE(Enabled(ButtonStop));
    const Picture kept = app_.document().workingImage();
    const QImage preview = PreviewSurface().copy();
    bool stopEnabledDuringTheRun = false;
    // The run polls the window system while it waits; a person presses Stop meanwhile.
    QTimer press;
    press.setInterval(50);
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (!Stop().isEnabled()) return;
        press.stop();
        stopEnabledDuringTheRun = true;
        QTest::mouseClick(&Stop(), Qt::LeftButton);
    });
    press.start();
    test::SeenMessage message;
    test::AnswerNextMessage(&message);
    ChooseTool("Hostile-endless");
    Run();
    EXPECT_TRUE(stopEnabledDuringTheRun);
    EXPECT_FALSE(message.shown) << "stopping was the user's own doing";
    EXPECT_FALSE(Enabled(ButtonStop));
    EXPECT_TRUE(std::ranges::equal(app_.document().workingImage().bytes(), kept.bytes()));
    EXPECT_EQ(PreviewSurface(), preview);
    EXPECT_EQ(app_.mainWindow().progressTool()->value(), 0);
    test::ForgetPendingAnswers();
}

// Escape stops a tool as Stop does; closing the program meanwhile (ButtonClose, its keys,
// a window manager's close) stops it too, and then asks about the unsaved work.
TEST_F(ToolFailureWindowTest, EveryWayOfInterruptingARunStopsTheToolAndClosingAsksAfterwards) {
    ShowActive();
    ChooseTool("Edge");
    Run();
    const Picture kept = app_.document().workingImage();
    QWidget& window = app_.mainWindow().window();
    struct Interruption {
        const char* name;
        std::function<void()> act;
        bool closes;
    };
    const std::vector<Interruption> interruptions{
        {"Stop", [&] { QTest::mouseClick(&Stop(), Qt::LeftButton); }, false},
        {"Escape", [&] { QTest::keyClick(&window, Qt::Key_Escape); }, false},
        {"ButtonClose",
         [&] { QTest::mouseClick(app_.mainWindow().imageButton(ButtonClose), Qt::LeftButton); },
         true},
        {"Ctrl+Q", [&] { QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier); }, true},
        {"Ctrl+W", [&] { QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier); }, true},
        {"window manager", [&] { window.close(); }, true},
    };
    ChooseTool("Hostile-endless");
    for (const Interruption& interruption : interruptions) {
        SCOPED_TRACE(interruption.name);
        test::SeenMessage question;
        test::AnswerNextQuestion(QStringLiteral("Annuler"), &question);
        RunAndMeanwhile(interruption.act);
        EXPECT_EQ(question.shown, interruption.closes);
        EXPECT_EQ(app_.quitRequested(), 0);  // the question was cancelled
        EXPECT_FALSE(Enabled(ButtonStop));
        EXPECT_TRUE(std::ranges::equal(app_.document().workingImage().bytes(), kept.bytes()));
        test::ForgetPendingAnswers();
    }
    // Answered, the close goes through once the tool has stopped.
    test::AnswerNextQuestion(QStringLiteral("Ne pas enregistrer"));
    RunAndMeanwhile([&] { window.close(); });
    EXPECT_EQ(app_.quitRequested(), 1);
}

// A tool's settings that never close hold nothing up: Stop ends the tool, with no message;
// closing the program meanwhile ends it too, and asks about the unsaved work afterwards.
TEST_F(ToolFailureWindowTest, SettingsThatNeverCloseEndWithStopOrAClose) {
    ShowActive();
    ChooseTool("Edge");
    Run();
    const Picture kept = app_.document().workingImage();
    ChooseTool("Hostile-settings-hang");
    test::SeenMessage message;
    test::AnswerNextMessage(&message);
    OpenSettingsAndMeanwhile([&] { QTest::mouseClick(&Stop(), Qt::LeftButton); });
    EXPECT_FALSE(message.shown) << "stopping was the user's own doing";
    EXPECT_FALSE(Enabled(ButtonStop));
    EXPECT_TRUE(std::ranges::equal(app_.document().workingImage().bytes(), kept.bytes()));
    EXPECT_EQ(app_.quitRequested(), 0);
    test::ForgetPendingAnswers();

    test::SeenMessage question;
    test::AnswerNextQuestion(QStringLiteral("Ne pas enregistrer"), &question);
    OpenSettingsAndMeanwhile([&] { app_.mainWindow().window().close(); });
    EXPECT_TRUE(question.shown);
    EXPECT_EQ(app_.quitRequested(), 1);
}

// The shipped tools beside libraries whose load-time code crashes, exits or never returns:
// the program comes up with the shipped tools listed, their texts shown, and runs them.
class HostileLoadingWindowTest : public RunnerWindowFixture {
protected:
    void SetUp() override {
        const fs::path shipped = fs::path(TAVREL_TEST_PROGRAM_FOLDER) / "tools";
        std::vector<fs::path> tools{shipped / "Tavrel_Edge.so", shipped / "Tavrel_Original.so"};
        for (const char* name : {"crash", "exit", "hang"}) {
            tools.push_back(fs::path(HOSTILE_LOADING_FOLDER) / "tools" /
                            (std::string("hostile_load_") + name + ".so"));
        }
        MakeProgramFolder(tools);
    }
};

TEST_F(HostileLoadingWindowTest, ComesUpWithTheShippedToolsListedAndRunsThem) {
    StartFromProgramFolder();
    QComboBox* combo = app_.mainWindow().comboTools();
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i) listed << combo->itemText(i);
    EXPECT_EQ(listed, QStringList({"Edge", "Original"}));
    EXPECT_EQ(LabelText(TextToolName), "Nom : Edge");
    EXPECT_EQ(LabelText(TextToolVersion), "Version : 1.0");
    EXPECT_EQ(LabelText(TextToolAuthor), "Auteur : Morvane");

    OpenRamp();
    const Picture opened = app_.document().workingImage();
    Post(ButtonProcess);
    HandlePending();
    EXPECT_FALSE(std::ranges::equal(app_.document().workingImage().bytes(), opened.bytes()))
        << "Edge did not run";
    EXPECT_EQ(app_.mainWindow().progressTool()->value(), 100);
}

}  // namespace
}  // namespace tavrel
