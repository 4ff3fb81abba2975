// The user's work in the running program on the offscreen platform: undo and redo walk the
// working picture's history within its memory bound, the title marks unsaved changes, and
// nothing replaces or closes a modified picture before the user has said what becomes of it.

#include <cmath>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include "document_window_fixture.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The button texts of the question about unsaved changes; the tests pick an answer by its text.
const QString kSave = QStringLiteral("Enregistrer");
const QString kDiscard = QStringLiteral("Ne pas enregistrer");
const QString kCancel = QStringLiteral("Annuler");

class UnsavedWorkFixture : public DocumentWindowFixture {
protected:
    // The limit is stored before StartSized, so that it is in place when the program starts. The
    // default of 0 does not switch the history off: the first test undoes three steps with it. A
    // failing ASSERT here returns from this helper only, so the calling test would still go on.
    void StartWithPicture(std::int64_t historyByteLimit = 0, int width = 100, int height = 50) {
        historyByteLimit_ = historyByteLimit;
        StartSized();
        ShowActive();
        OpenThroughRequester(WriteRampPicture("work.png", width, height));
        ASSERT_TRUE(app_.document().isOpen());
    }

    void RunTool(const char* label) {
        ChooseTool(QString::fromUtf8(label));
        Run();
    }

    // The modifier defaults to Ctrl, so Key(Qt::Key_Z) is undo; a plain key needs Qt::NoModifier.
    // HandlePending then lets the program carry out what the key asked for before the caller
    // checks anything.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(&app_.mainWindow().window(), key, modifiers);
        HandlePending();
    }

    // A copy, so a state kept by a test stays as it was while later runs and undos change the
    // document.
    Bytes Working() {
        const auto bytes = app_.document().workingImage().bytes();
        return {bytes.begin(), bytes.end()};
    }

    QString Title() { return app_.mainWindow().window().windowTitle(); }
};

// What the window shows and holds at one point of the history.
struct Seen {
    Bytes working;
    QImage preview;
};

TEST_F(UnsavedWorkFixture, UndoAndRedoWalkTheHistoryAndLeaveTheViewAlone) {
    StartWithPicture(0, 1000, 500);
    // Six wheel notches of 120 each, zooming in until the picture is wider than the preview and
    // the horizontal bar can move.
    Post(CanvasPreview, kCanvasWheel, 720);
    HandlePending();
    QScrollBar* horizontal = app_.mainWindow().scrollBar(ScrollHorizontal);
    ASSERT_TRUE(horizontal->isEnabled());
    // Left of the middle, between two of the bar's values.
    for (int step = 0; step < 3; ++step) Key(Qt::Key_Left, Qt::NoModifier);
    const ScrollPosition position = app_.scrollPosition();
    ASSERT_LT(position.horizontal, 50);
    // A scroll bar holds whole numbers only. With a fraction in the position, an undo that set the
    // view again from the bar's value would be caught by the comparison further down.
    ASSERT_NE(position.horizontal, std::round(position.horizontal));
    const auto seen = [this] { return Seen{Working(), PreviewSurface().copy()}; };
    EXPECT_EQ(Title(), "Tavrel");

    // After the loop, states[0] is the picture as opened, and states[1] to states[3] are the
    // results of Invert, Grey and Original, in that order.
    std::vector<Seen> states{seen()};
    for (const char* tool : {"Invert", "Grey", "Original"}) {
        RunTool(tool);
        states.push_back(seen());
        // This holds for Original too, although that tool gives the opened picture back: the mark
        // follows the place in the history, not a comparison of pixels.
        EXPECT_EQ(Title(), "Tavrel*") << tool;
    }
    // If neighbouring states were equal, an undo that did nothing could pass the checks below.
    ASSERT_NE(states[1].working, states[0].working);
    ASSERT_NE(states[2].working, states[1].working);
    const int zoom = app_.preview().zoomPercent();
    const QImage thumbnail = ThumbnailSurface().copy();

    // The window is at states[3], so the three undos must give states[2], states[1] and states[0].
    for (int back = 2; back >= 0; --back) {
        Key(Qt::Key_Z);
        EXPECT_EQ(Working(), states[back].working) << back;
        EXPECT_EQ(CountDifferentPixels(PreviewSurface(), states[back].preview), 0) << back;
    }
    EXPECT_EQ(Title(), "Tavrel");  // the picture as it was opened
    // One undo more than there are steps: it must have no effect.
    Key(Qt::Key_Z);
    EXPECT_EQ(Working(), states[0].working);
    EXPECT_EQ(app_.preview().zoomPercent(), zoom);
    EXPECT_EQ(app_.scrollPosition(), position);
    EXPECT_EQ(ThumbnailSurface(), thumbnail);

    // Ctrl+Shift+Z and Ctrl+Y are both redo; one step is taken with each, from states[0] to
    // states[2].
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Working(), states[1].working);
    EXPECT_EQ(Title(), "Tavrel*");
    Key(Qt::Key_Y);
    EXPECT_EQ(Working(), states[2].working);

    // A run after undo drops the steps ahead.
    RunTool("Invert");
    // This run started from states[2] and takes the place of states[3], so redo finds nothing
    // ahead and one undo leads to states[2] again.
    const Bytes afterRun = Working();
    Key(Qt::Key_Y);
    EXPECT_EQ(Working(), afterRun);
    Key(Qt::Key_Z);
    EXPECT_EQ(Working(), states[2].working);
}

TEST_F(UnsavedWorkFixture, TheHistoryKeepsWhatItsMemoryBoundAllowsNewestFirst) {
    // Four bytes a pixel: 4 * 100 * 50 = 20,000 bytes. The bound of twice that, 40,000, leaves
    // room for two steps besides the picture being worked on.
    const std::int64_t pictureBytes = 4 * 100 * 50;
    StartWithPicture(2 * pictureBytes);
    std::vector<Bytes> states{Working()};
    for (const char* tool : {"Invert", "Grey", "Edge", "Invert"}) {
        RunTool(tool);
        states.push_back(Working());
    }
    for (int step = 0; step < 4; ++step) Key(Qt::Key_Z);
    // The four runs lead to states[4]. Two undos reach states[2]; the other two do nothing,
    // because states[0] and states[1] were dropped as the oldest.
    EXPECT_EQ(Working(), states[2]);  // two steps back, no further
    // The picture as opened can no longer be reached, so the mark has to stay.
    EXPECT_EQ(Title(), "Tavrel*");
    for (int step = 0; step < 4; ++step) Key(Qt::Key_Y);
    EXPECT_EQ(Working(), states[4]);
}

TEST_F(UnsavedWorkFixture, OpeningAPictureStartsANewHistoryAndSavingClearsTheMark) {
    StartWithPicture();
    RunTool("Invert");
    // Set before the open, because the question comes up while OpenThroughRequester is still
    // running.
    test::AnswerNextQuestion(kDiscard);
    OpenThroughRequester(WriteRampPicture("other.png", 30, 20));
    const Bytes opened = Working();
    EXPECT_EQ(Title(), "Tavrel");
    Key(Qt::Key_Z);
    EXPECT_EQ(Working(), opened);

    RunTool("Invert");
    test::AnswerNextRequester({.path = PathInTestFolder("saved.png")});
    Key(Qt::Key_S);
    EXPECT_TRUE(QFile::exists(PathInTestFolder("saved.png")));
    EXPECT_EQ(Title(), "Tavrel");
    // Saving keeps the history but moves the unmarked point to the saved state: undo leaves that
    // state and brings the mark, redo returns to it and clears the mark.
    Key(Qt::Key_Z);
    EXPECT_EQ(Title(), "Tavrel*");  // no longer what was saved
    Key(Qt::Key_Y);
    EXPECT_EQ(Title(), "Tavrel");
}

// ---- Every way of replacing or closing a modified picture, with every answer ----------------

enum class Trigger { OpenButton, Drop, CloseButton, CtrlQ, CtrlW, WindowManagerClose };
// The three Save answers all press the same button and differ in what the save requester then
// gets: a usable path, a cancel, or a path that cannot be written.
enum class Answer { Save, SaveCancelled, SaveFails, Discard, Cancel };

struct QuestionCase {
    Trigger trigger;
    Answer answer;
};

class UnsavedWorkQuestionTest : public UnsavedWorkFixture,
                                public testing::WithParamInterface<QuestionCase> {
protected:
    void Act(Trigger trigger) {
        QWidget& window = app_.mainWindow().window();
        switch (trigger) {
        case Trigger::OpenButton:
            Post(ButtonOpen);
            break;
        case Trigger::Drop: {
            // The events only point to this object. sendEvent returns after delivery, so it
            // outlives both of them.
            QMimeData files;
            files.setUrls({QUrl::fromLocalFile(other_)});
            const QPoint at(600, 300);
            QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &drop);
            break;
        }
        case Trigger::CloseButton:
            Post(ButtonClose);
            break;
        case Trigger::CtrlQ:
            QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
            break;
        case Trigger::CtrlW:
            QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
            break;
        case Trigger::WindowManagerClose:
            window.close();
            break;
        }
        HandlePending();
    }

    // Whether the action went on after the question.
    bool WentOn(Trigger trigger, const test::SeenRequester& openRequester) {
        // Each trigger leaves its own trace: the open requester appears, the document takes the
        // dropped file's name, or a quit is requested. Exactly one quit is expected, so a doubled
        // request fails as well.
        switch (trigger) {
        case Trigger::OpenButton:
            return openRequester.shown;
        case Trigger::Drop:
            return app_.document().fileName() == QFile::encodeName(other_).toStdString();
        default:
            return app_.quitRequested() == 1;
        }
    }

    // The file that Drop brings; the test must set it before calling Act.
    QString other_;
};

TEST_P(UnsavedWorkQuestionTest, AsksBeforeAModifiedPictureIsReplacedOrClosed) {
    const auto [trigger, answer] = GetParam();
    StartWithPicture();
    other_ = WriteRampPicture("other.png", 30, 20);
    RunTool("Invert");
    const Bytes work = Working();
    const QString saved = PathInTestFolder("saved.png");

    test::SeenMessage question;
    test::SeenMessage failure;
    test::SeenRequester openRequester;  // the open requester, cancelled, when the action goes on
    switch (answer) {
    case Answer::Save:
        test::AnswerNextQuestion(kSave, &question);
        test::AnswerNextRequester({.path = saved});
        break;
    case Answer::SaveCancelled:
        test::AnswerNextQuestion(kSave, &question);
        test::AnswerNextRequester({});
        break;
    case Answer::SaveFails:
        test::AnswerNextQuestion(kSave, &question);
        // The folder "missing" is never created, so the write fails and a message follows, which
        // needs an answer of its own.
        test::AnswerNextRequester({.path = PathInTestFolder("missing/saved.png")});
        test::AnswerNextMessage(&failure);
        break;
    case Answer::Discard:
        test::AnswerNextQuestion(kDiscard, &question);
        break;
    case Answer::Cancel:
        test::AnswerNextQuestion(kCancel, &question);
        break;
    }
    // Comes after the save answers above: in the Save cases the first requester is the one for
    // saving, and this answer is for the open requester that may follow.
    test::AnswerNextRequester({}, &openRequester);
    Act(trigger);

    ASSERT_TRUE(question.shown);
    EXPECT_EQ(question.title.toStdString(), "Modifications non enregistr\u00e9es");
    EXPECT_EQ(question.text.toStdString(),
              "L'image \u00ab work.png \u00bb a \u00e9t\u00e9 modifi\u00e9e.\n"
              "Voulez-vous enregistrer les modifications ?");
    const bool goesOn = answer == Answer::Save || answer == Answer::Discard;
    EXPECT_EQ(WentOn(trigger, openRequester), goesOn);
    EXPECT_EQ(failure.shown, answer == Answer::SaveFails);
    // Reading the file back shows that the modified picture was written, not the one that was
    // opened.
    if (answer == Answer::Save) {
        const LoadResult written = LoadPictureFile(QFile::encodeName(saved).toStdString());
        ASSERT_TRUE(written);
        EXPECT_TRUE(std::ranges::equal(written->bytes(), work));
    } else {
        EXPECT_FALSE(QFile::exists(saved));
    }
    // Whether the save was cancelled, the save failed or the question was cancelled, the work must
    // still be there and still be marked.
    if (!goesOn) {
        EXPECT_EQ(Working(), work);
        EXPECT_EQ(Title(), "Tavrel*");
    }
}

// Six triggers with five answers each give 30 cases.
std::vector<QuestionCase> allQuestionCases() {
    std::vector<QuestionCase> cases;
    for (const Trigger trigger : {Trigger::OpenButton, Trigger::Drop, Trigger::CloseButton,
                                  Trigger::CtrlQ, Trigger::CtrlW, Trigger::WindowManagerClose}) {
        for (const Answer answer : {Answer::Save, Answer::SaveCancelled, Answer::SaveFails,
                                    Answer::Discard, Answer::Cancel}) {
            cases.push_back({trigger, answer});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTriggerAndAnswer, UnsavedWorkQuestionTest,
                         testing::ValuesIn(allQuestionCases()));

TEST_F(UnsavedWorkFixture, NothingIsAskedOfAPictureWithoutChanges) {
    StartWithPicture();
    RunTool("Invert");
    Key(Qt::Key_Z);  // back to the picture as opened
    test::SeenMessage question;
    // Set although no question is expected: if one came up, it would be answered and noted in
    // `question`. The step still open to redo does not count as unsaved work.
    test::AnswerNextMessage(&question);
    Key(Qt::Key_Q);
    EXPECT_FALSE(question.shown);
    EXPECT_EQ(app_.quitRequested(), 1);
}

}  // namespace
}  // namespace tavrel
