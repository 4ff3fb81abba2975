// Page Down, Page Up, Home and End in the running program on the offscreen platform: the
// other pictures of the folder open through the whole open path, with its question about
// unsaved work and its failure message.

#include <fstream>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>

#include "document_window_fixture.h"
#include "platform/canvas.h"

namespace tavrel {
namespace {

class BrowseWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override {
        // Every test starts with the window active, because Press sends its key to the widget that
        // has the focus.
        StartSized();
        ShowActive();
    }

    // Presses `key` where the focus is, as the keyboard would, and handles what it queued.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        // With no focused widget the key goes to the main window itself. The click may only queue
        // program events, so they are handled before returning and callers can check Opened()
        // straight away.
        QTest::keyClick(focused != nullptr ? focused : &app_.mainWindow().window(), key, modifiers);
        HandlePending();
    }

    // The name of the open picture's file; empty when none is open.
    std::string Opened() {
        if (!app_.document().isOpen()) return {};
        // Only the last part of the path is kept, so expectations need not know the test folder.
        return QFileInfo(QFile::decodeName(app_.document().fileName().c_str()))
            .fileName()
            .toStdString();
    }

    // The stream's destructor flushes and closes the file, so its text is on disk when the caller
    // goes on.
    void WriteText(const QString& name, const char* text) {
        std::ofstream file(QFile::encodeName(PathInTestFolder(name)).toStdString());
        file << text;
    }

    QString Title() { return app_.mainWindow().window().windowTitle(); }
};

TEST_F(BrowseWindowTest, KeysOpenTheFoldersPicturesInNaturalOrderWithTheFocusAnywhere) {
    // Natural order compares the numbers: img2.png comes before img10.png, while a plain character
    // comparison would put img10.png first.
    for (const char* name : {"img1.png", "img2.png", "img10.png"}) {
        WriteUniformPicture(QString::fromUtf8(name), 40, 30, {.red = 200});
    }
    // By name this file belongs between img2.png and img10.png, but its content is text, so
    // browsing has to step over it.
    WriteText(QStringLiteral("img3.png"), "a name is not a picture\n");
    WriteText(QStringLiteral("notes.txt"), "notes\n");
    OpenThroughRequester(PathInTestFolder(QStringLiteral("img2.png")));
    ASSERT_EQ(Opened(), "img2.png");

    MainWindow& window = app_.mainWindow();
    QComboBox* tools = window.comboTools();
    // Page Up, Page Down, Home and End also change the entry of a focused combo box. The index is
    // kept to show that browsing took the keys instead.
    const int tool = tools->currentIndex();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    };
    const Step steps[] = {
        {Qt::Key_PageDown, Qt::NoModifier, "img10.png"},  // past img3.png, which is text
        {Qt::Key_PageDown, Qt::NoModifier, "img10.png"},  // the last: nothing wraps round
        {Qt::Key_Home, Qt::NoModifier, "img1.png"},
        {Qt::Key_PageUp, Qt::NoModifier, "img1.png"},
        {Qt::Key_PageDown, Qt::NoModifier, "img2.png"},
        {Qt::Key_End, Qt::NoModifier, "img10.png"},
        {Qt::Key_PageUp, Qt::KeypadModifier, "img2.png"},
        {Qt::Key_PageDown, Qt::KeypadModifier, "img10.png"},
        {Qt::Key_Home, Qt::KeypadModifier, "img1.png"},
        {Qt::Key_End, Qt::KeypadModifier, "img10.png"},
    };
    QWidget* focusTargets[] = {nullptr, tools, window.canvas(CanvasPreview),
                               window.control(ButtonOpen)};
    for (QWidget* focus : focusTargets) {
        SCOPED_TRACE(focus != nullptr ? focus->metaObject()->className() : "no focus");
        // Each round opens img2.png again, because the steps are written from there and the round
        // before ended on img10.png. The focus is set afterwards, so opening cannot change it
        // again.
        OpenThroughRequester(PathInTestFolder(QStringLiteral("img2.png")));
        if (focus != nullptr) {
            focus->setFocus(Qt::OtherFocusReason);
        } else if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        // Without this check a target that refused the focus would silently repeat another case.
        ASSERT_EQ(QApplication::focusWidget(), focus);
        for (const Step& step : steps) {
            Press(step.key, step.modifiers);
            EXPECT_EQ(Opened(), step.expected) << step.key << " " << step.modifiers;
        }
        EXPECT_EQ(tools->currentIndex(), tool) << "the tool list took a browsing key";
    }
    EXPECT_EQ(LabelText(TextImageFilename), "Image : img10.png");
}

TEST_F(BrowseWindowTest, NothingHappensWithoutAnOpenPicture) {
    // The folder does hold a picture, but none is open, so the keys have no place to start from.
    WriteUniformPicture(QStringLiteral("only.png"), 8, 8, {.green = 100});
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End}) {
        Press(key);
        EXPECT_FALSE(app_.document().isOpen()) << key;
    }
}

TEST_F(BrowseWindowTest, AModifiedPictureIsOnlyLeftOnceTheUserSaysSo) {
    WriteRampPicture(QStringLiteral("a.png"), 30, 20);
    WriteRampPicture(QStringLiteral("b.png"), 20, 30);
    OpenThroughRequester(PathInTestFolder(QStringLiteral("a.png")));
    ChooseTool(QStringLiteral("Invert"));
    Run();
    // The asterisk marks unsaved work; without it the question below would have no reason to
    // appear.
    ASSERT_EQ(Title(), "Tavrel*");
    const auto working = app_.document().workingImage().bytes();
    // Copies the pixels, so the comparison after the cancelled step does not read the working
    // image against itself.
    const std::vector<std::uint8_t> inverted(working.begin(), working.end());

    test::SeenMessage question;
    // The answer is arranged before the key press, because the question appears while Press is
    // still running. Cancelling must leave the file, the title and the pixels as they were.
    test::AnswerNextQuestion(QStringLiteral("Annuler"), &question);
    Press(Qt::Key_PageDown);
    EXPECT_TRUE(question.shown);
    EXPECT_EQ(Opened(), "a.png");
    EXPECT_EQ(Title(), "Tavrel*");
    const auto kept = app_.document().workingImage().bytes();
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), inverted.begin(), inverted.end()));

    // At the end of the folder nothing would be opened: nothing is asked.
    test::SeenMessage unexpected;
    test::AnswerNextQuestion(QStringLiteral("Annuler"), &unexpected);
    // a.png is the first of the two pictures, so Page Up has no target.
    Press(Qt::Key_PageUp);
    EXPECT_FALSE(unexpected.shown);
    // The answer above was not used; it is dropped so that it cannot cancel the next question.
    test::ForgetPendingAnswers();

    test::AnswerNextQuestion(QStringLiteral("Ne pas enregistrer"));
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Opened(), "b.png");
    // The asterisk is gone: the inverted pixels were discarded with a.png, and b.png starts
    // unmodified.
    EXPECT_EQ(Title(), "Tavrel");
}

TEST_F(BrowseWindowTest, APictureThatFailsIsToldAndTheNextKeyGoesPastIt) {
    WriteUniformPicture(QStringLiteral("p1.png"), 8, 8, {.blue = 90});
    {
        // A picture's signature, then nothing a reader can decode.
        std::ofstream broken(QFile::encodeName(PathInTestFolder("p2.png")).toStdString(),
                             std::ios::binary);
        broken << "\x89PNG\r\n\x1a\nthen nothing";
    }
    WriteUniformPicture(QStringLiteral("p3.png"), 8, 8, {.blue = 180});
    OpenThroughRequester(PathInTestFolder(QStringLiteral("p1.png")));

    test::SeenMessage message;
    test::AnswerNextMessage(&message);
    // The step to p2.png fails while the message is answered, and p1.png stays open.
    Press(Qt::Key_PageDown);
    ASSERT_TRUE(message.shown);
    EXPECT_EQ(message.title, QString::fromUtf8("Ouverture impossible"));
    EXPECT_TRUE(message.text.contains(PathInTestFolder(QStringLiteral("p2.png"))))
        << message.text.toStdString();
    EXPECT_EQ(Opened(), "p1.png");

    // This step counts from p2.png, where the last one failed, and not from the open p1.png.
    // Counted from p1.png it would meet p2.png again and never get past it.
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Opened(), "p3.png");

    // Back past it the other way: told again, then the picture before it.
    message = {};
    test::AnswerNextMessage(&message);
    Press(Qt::Key_PageUp);
    EXPECT_TRUE(message.shown);
    EXPECT_EQ(Opened(), "p3.png");
    // The first Page Up failed on p2.png, so the second goes on from there to p1.png.
    Press(Qt::Key_PageUp);
    EXPECT_EQ(Opened(), "p1.png");

    // Stepping back onto the open picture leaves it as it is, and starts again from it.
    message = {};
    test::AnswerNextMessage(&message);
    Press(Qt::Key_PageDown);
    ASSERT_TRUE(message.shown);
    // The generation is read after the failed step and compared after Page Up: the same number
    // means that p1.png was not loaded a second time.
    const std::uint64_t generation = app_.document().originalGeneration();
    Press(Qt::Key_PageUp);
    EXPECT_EQ(app_.document().originalGeneration(), generation) << "opened again";
    // Cleared so that shown can only be set by the next press.
    message = {};
    test::AnswerNextMessage(&message);
    // Page Up moved the starting place back to p1.png, so this press meets p2.png and its message
    // again. Had the place stayed at p2.png, p3.png would open without a message.
    Press(Qt::Key_PageDown);
    EXPECT_TRUE(message.shown) << "the step did not start again from the open picture";
    EXPECT_EQ(Opened(), "p1.png");
}

}  // namespace
}  // namespace tavrel
