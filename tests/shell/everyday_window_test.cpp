// Everyday use on the offscreen platform: the user's work survives a cancelled or failed
// open, a failed open says why, the wheel works right after a requester, and keys, drops
// and size changes act through the program's events.

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include "document_window_fixture.h"
#include "platform/canvas.h"

namespace tavrel {
namespace {

constexpr Bgra kColour{.blue = 10, .green = 120, .red = 230, .alpha = 255};

// The expected texts are UTF-8 in this source, and accented letters would be lost if they were
// read in another encoding.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Everything the window shows of the document, and the document itself.
struct WindowState {
    std::vector<std::string> labels;
    int zoom = 0;
    int horizontal = 0;
    int vertical = 0;
    std::vector<bool> enabled;
    QImage thumbnail;
    QImage preview;
    std::vector<std::uint8_t> working;
    std::string fileName;
    // The defaulted comparison covers each member, and QImage compares by pixels. A field added
    // here is therefore checked by the tests that compare two states, provided State() fills it.
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

class EverydayWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override { StartSized(); }

    WindowState State() {
        WindowState state;
        for (const ControlId id : {TextImageFilename, TextImageDimensions, TextZoom}) {
            state.labels.push_back(LabelText(id));
        }
        state.zoom = app_.preview().zoomPercent();
        state.horizontal = app_.mainWindow().scrollBar(ScrollHorizontal)->value();
        state.vertical = app_.mainWindow().scrollBar(ScrollVertical)->value();
        for (const ControlId id :
             {ButtonSave, ButtonProcess, ScrollHorizontal, ScrollVertical, ButtonCenterView}) {
            state.enabled.push_back(Enabled(id));
        }
        // copy() takes the pixels as they are now, so later drawing on the surfaces cannot change
        // a state already recorded.
        state.thumbnail = ThumbnailSurface().copy();
        state.preview = PreviewSurface().copy();
        // bytes() is a view into the document's picture. The values are copied into the vector, so
        // that the state still holds the old ones after the picture changes.
        const auto bytes = app_.document().workingImage().bytes();
        state.working.assign(bytes.begin(), bytes.end());
        state.fileName = app_.document().fileName();
        return state;
    }

    // A picture open, zoomed by the wheel, scrolled and run through a tool: work to keep.
    void OpenAndWorkOnAPicture() {
        OpenThroughRequester(WriteRampPicture("work.png", 1000, 500));
        ASSERT_TRUE(app_.document().isOpen());
        // Two notches of 120 take the zoom from 60 to 80 percent.
        Post(CanvasPreview, kCanvasWheel, 240);
        HandlePending();
        // Moving the bar queues an event of its own, which is handled before the tool runs.
        app_.mainWindow().scrollBar(ScrollHorizontal)->setValue(30);
        HandlePending();
        Post(ButtonProcess);
        HandlePending();
    }

    // The file is closed when the function ends, so its content is complete before the program
    // opens it.
    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile file(PathInTestFolder(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray DataFile(const char* name) {
        QFile file(QStringLiteral(TAVREL_TEST_DATA_DIR "/") + QString::fromUtf8(name));
        // A missing data file fails the test here by name; the caller then goes on with an empty
        // array.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }

    // The events the last action queued, taken without handling them.
    std::vector<ProgramEvent> TakeQueued() {
        // PollEvent() takes the next event off the queue and makes it the current one, so the loop
        // leaves the queue empty without dispatching anything.
        std::vector<ProgramEvent> taken;
        while (app_.events().PollEvent() != kEventNone) taken.push_back(app_.events().current());
        return taken;
    }

    // Places the real cursor, because the program looks at the pointer's position when a requester
    // closes.
    void PointAtPreviewCentre() {
        Canvas* canvas = app_.mainWindow().canvas(CanvasPreview);
        QCursor::setPos(canvas->mapToGlobal(canvas->rect().center()));
    }
};

TEST_F(EverydayWindowTest, CancelAndFailedOpensKeepTheWorkAndSayWhy) {
    OpenAndWorkOnAPicture();
    // The state is recorded after the tool has run, so the comparisons cover the changed pixels as
    // well as zoom and scroll position.
    const WindowState before = State();
    ASSERT_EQ(before.zoom, 80);
    ASSERT_EQ(before.horizontal, 30);

    // The changes are given up each time, yet the picture stays until another opens.
    const QString discard = QStringLiteral("Ne pas enregistrer");
    // The tool left unsaved changes, so opening asks about them first. An answer serves one
    // question, which is why it is prepared anew for each attempt.
    test::AnswerNextQuestion(discard);
    CancelOpenRequester();
    EXPECT_TRUE(State() == before) << "a cancel changed the window";

    // A 12-bit JPEG: the frame header of a valid JPEG declaring 12 bits per sample.
    QByteArray twelveBit = DataFile("jpeg_colour.jpg");
    // 0xFF 0xC0 marks the start of a baseline frame. Two length bytes follow it, so the number of
    // bits per sample stands four bytes after the marker's first byte.
    const qsizetype frame = twelveBit.indexOf(QByteArray("\xFF\xC0", 2));
    // Without the marker indexOf gives -1, and the write below would land in the wrong place.
    ASSERT_GT(frame, 0);
    twelveBit[frame + 4] = 12;
    WriteFile("twelve.jpg", twelveBit);
    WriteFile("notes.png", "not a picture, only words\n");
    WriteFile("boxed.jp2", DataFile("j2k_in_jp2_container.jp2"));
    WriteFile("grey.j2k", DataFile("j2k_grey.j2k"));
    WriteFile("old.tif", DataFile("tiff_old_jpeg_tag.tif"));
    WriteFile("cut.jpg", DataFile("damaged/jpeg_colour_cut.jpg"));
    // A BMP header claiming 70000 × 70000 pixels.
    QByteArray huge = DataFile("bmp_24bit_topdown.bmp");
    // Width and height are four-byte numbers at offsets 18 and 22, lowest byte first. 70000 is
    // 0x00011170, hence 70, 11, 01, 00. The pixel data stays small, so the size has to be refused
    // from the header alone.
    huge[18] = '\x70';
    huge[19] = '\x11';
    huge[20] = '\x01';
    huge[21] = '\0';
    huge[22] = '\x70';
    huge[23] = '\x11';
    huge[24] = '\x01';
    huge[25] = '\0';
    WriteFile("huge.bmp", huge);

    // Each file fails for a different reason, from text under a picture's name to a file that does
    // not exist, and each reason has its own French sentence.
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"notes.png", "Ce fichier n'est pas une image que Tavrel sait lire."},
        {"twelve.jpg", "Cette image est d'une variante que Tavrel ne lit pas : JPEG 12 bits."},
        {"boxed.jp2",
         "Cette image est d'une variante que Tavrel ne lit pas : conteneur de fichier JPEG 2000."},
        {"grey.j2k",
         "Cette image est d'une variante que Tavrel ne lit pas : flux de code \u00e0 "
         "une seule composante."},
        {"old.tif", "Cette image est d'une variante que Tavrel ne lit pas : TIFF, compression 6."},
        {"cut.jpg", "Le fichier est endommag\u00e9 ou tronqu\u00e9."},
        {"huge.bmp", "L'image est trop grande (70000 x 70000)."},
        {"missing.png", "Ce fichier n'existe pas."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::SeenMessage message;
        test::AnswerNextQuestion(discard);
        // Question and message are both prepared before the open, as they come up one after the
        // other while the same event is handled.
        test::AnswerNextMessage(&message);
        OpenThroughRequester(PathInTestFolder(c.file));
        ASSERT_TRUE(message.shown);
        EXPECT_EQ(message.title, utf8("Ouverture impossible"));
        // The whole text is compared: the opening sentence, the full path and the reason, each on
        // its own line.
        EXPECT_EQ(message.text, utf8("Ce fichier n'a pas pu \u00eatre ouvert :") + u'\n' +
                                    PathInTestFolder(c.file) + u'\n' + utf8(c.reason));
        // The state is compared after each file, so the first one that disturbs the work is the
        // one named in the trace.
        EXPECT_TRUE(State() == before) << "a failed open changed the window";
    }
}

TEST_F(EverydayWindowTest, TheWheelZoomsRightAfterARequesterClosesOverThePreview) {
    ShowActive();
    OpenThroughRequester(WriteUniformPicture("a.png", 1000, 500, kColour));
    ASSERT_EQ(app_.preview().zoomPercent(), 60);
    Canvas* canvas = app_.mainWindow().canvas(CanvasPreview);
    // The pointer has to rest over the canvas before the requester shows, since its position at
    // closing decides whether the canvas gets the focus.
    PointAtPreviewCentre();
    canvas->clearFocus();  // no enter comes while the pointer rests inside
    CancelOpenRequester();
    // The canvas has the window's focus, which becomes the keyboard focus as soon as the
    // window system hands the window its activation back.
    EXPECT_EQ(app_.mainWindow().window().focusWidget(), canvas);
    ShowActive();
    EXPECT_TRUE(canvas->hasFocus());

    // The event carries an angle of 120, one notch, and goes to the canvas itself. The canvas
    // turns it into a program event, so the zoom changes only after HandlePending(), from 60 to
    // 70.
    QWheelEvent wheel(canvas->rect().center(), canvas->mapToGlobal(canvas->rect().center()),
                      QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(canvas, &wheel);
    HandlePending();
    EXPECT_EQ(app_.preview().zoomPercent(), 70);

    // With the pointer elsewhere, closing a requester gives the canvas nothing.
    QCursor::setPos(app_.mainWindow().window().mapToGlobal(QPoint(100, 300)));
    canvas->clearFocus();
    CancelOpenRequester();
    EXPECT_NE(app_.mainWindow().window().focusWidget(), canvas);
}

TEST_F(EverydayWindowTest, EachKeyPostsItsControlsEventOnlyWhileTheControlIsEnabled) {
    ShowActive();
    QWidget& window = app_.mainWindow().window();
    // The rotation is 0 for keys that activate a control and 120 or -120 for those that act as a
    // wheel notch. The last field tells whether the key works with no document open.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int control;
        int type;
        int rotation;
        bool enabledWhileEmpty;
    } keys[] = {
        {Qt::Key_O, Qt::ControlModifier, ButtonOpen, kControlActivated, 0, true},
        {Qt::Key_S, Qt::ControlModifier, ButtonSave, kControlActivated, 0, false},
        {Qt::Key_Q, Qt::ControlModifier, ButtonClose, kControlActivated, 0, true},
        {Qt::Key_W, Qt::ControlModifier, ButtonClose, kControlActivated, 0, true},
        {Qt::Key_Return, Qt::ControlModifier, ButtonProcess, kControlActivated, 0, false},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, ButtonProcess, kControlActivated,
         0, false},
        {Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier, ButtonCenterView, kControlActivated, 0,
         false},
        {Qt::Key_Plus, Qt::NoModifier, CanvasPreview, kCanvasWheel, 120, true},
        {Qt::Key_Plus, Qt::KeypadModifier, CanvasPreview, kCanvasWheel, 120, true},
        {Qt::Key_Minus, Qt::NoModifier, CanvasPreview, kCanvasWheel, -120, true},
        {Qt::Key_Minus, Qt::KeypadModifier, CanvasPreview, kCanvasWheel, -120, true},
    };
    // The empty state comes first, because the picture opened for the second round stays open.
    for (const bool documentOpen : {false, true}) {
        if (documentOpen) {
            OpenThroughRequester(WriteUniformPicture("a.png", 1000, 500, kColour));
            ASSERT_TRUE(app_.document().isOpen());
        }
        for (const auto& k : keys) {
            SCOPED_TRACE(::testing::Message()
                         << k.key << " with the document open: " << documentOpen);
            // The key goes to the main window and not to a control, as a shortcut must work
            // wherever the focus is.
            QTest::keyClick(&window, k.key, k.modifiers);
            // The events are taken without being handled. Otherwise Ctrl+Q would ask the program
            // to quit and Ctrl+O would bring up a requester in the middle of the table.
            const std::vector<ProgramEvent> queued = TakeQueued();
            if (!documentOpen && !k.enabledWhileEmpty) {
                EXPECT_TRUE(queued.empty()) << "a key of a disabled control acted";
                continue;
            }
            // An assertion, because the lines below read the first element. Exactly one event also
            // rules out a key that acts both as a shortcut and through a focused control.
            ASSERT_EQ(queued.size(), 1u);
            EXPECT_EQ(queued[0].number, kEventControl);
            EXPECT_EQ(queued[0].control, k.control);
            EXPECT_EQ(queued[0].type, k.type);
            EXPECT_EQ(queued[0].wheelRotation, k.rotation);
        }
    }

    // What the keys post is what the controls do: + zooms as a notch, Ctrl+0 centres.
    QTest::keyClick(&window, Qt::Key_Plus);
    HandlePending();
    EXPECT_EQ(app_.preview().zoomPercent(), 70);
    app_.mainWindow().scrollBar(ScrollHorizontal)->setValue(20);
    // 2400 is twenty notches in one event.
    Post(CanvasPreview, kCanvasWheel, 2400);  // big enough to scroll: the centre button works
    HandlePending();
    ASSERT_TRUE(Enabled(ButtonCenterView));
    // The bar is moved off the centre again after the zoom, so the 50 found below comes from the
    // key.
    app_.mainWindow().scrollBar(ScrollHorizontal)->setValue(20);
    HandlePending();
    QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    HandlePending();
    EXPECT_EQ(app_.mainWindow().scrollBar(ScrollHorizontal)->value(), 50);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    HandlePending();
    EXPECT_EQ(app_.quitRequested(), 1);
}

TEST_F(EverydayWindowTest, ADroppedFileOpensAsIfChosenAndOtherDropsDoNothing) {
    ShowActive();
    const QString first = WriteUniformPicture("dropped.png", 40, 30, kColour);
    const QString second = WriteUniformPicture("other.png", 50, 50, kColour);
    QWidget& window = app_.mainWindow().window();
    // Sends the enter event and then the drop, the order in which a real drag delivers them, and
    // returns whether the enter was accepted. The events do not own the data, so it has to outlive
    // the call.
    const auto drop = [&](QMimeData& data) {
        const QPoint at(600, 300);  // over the preview
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The events go to the main window although the point lies over the preview, so the window
        // is what has to take the drop.
        QApplication::sendEvent(&window, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &dropped);
        return enter.isAccepted();
    };

    QMimeData words;
    words.setText(QStringLiteral("some words"));
    EXPECT_FALSE(drop(words));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/picture.png"))});
    EXPECT_FALSE(drop(web));
    // Neither text nor a web address may leave an event behind. The check comes before the
    // accepted drop, which does queue one.
    EXPECT_TRUE(TakeQueued().empty());

    QMimeData files;
    // The web address stands first, so the program has to pass over it to the first local file.
    // The second local file is ignored.
    files.setUrls({QUrl(QStringLiteral("https://example.org/picture.png")),
                   QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    EXPECT_TRUE(drop(files));
    // The drop itself only queues the opening, which happens here.
    HandlePending();
    ASSERT_TRUE(app_.document().isOpen());
    EXPECT_EQ(LabelText(TextImageFilename), "Image : dropped.png");
    EXPECT_EQ(LabelText(TextImageDimensions), "Dimensions : 40 x 30");
    // The document keeps the full path in the file system's encoding, while the label shows the
    // bare name.
    EXPECT_EQ(app_.document().fileName(), QFile::encodeName(first).toStdString());
}

TEST_F(EverydayWindowTest, TheToolkitsOwnWordsAreFrench) {
    // translate() returns the source text when no translation is installed, so a missing French
    // catalogue would give "Look in:" back and fail the check.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), utf8("Voir dans :"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), utf8("Annuler"));
}

TEST_F(EverydayWindowTest, ASizeChangeFromOutsideRelaysTheWindowOut) {
    ShowActive();
    QWidget& window = app_.mainWindow().window();
    // No layout call follows the resize, unlike in StartSized(). The new sizes can come only from
    // the resize event and what it queues.
    window.resize(1000, 700);
    HandlePending();
    EXPECT_EQ(app_.mainWindow().windowWidth(), 1000);
    EXPECT_EQ(app_.mainWindow().windowHeight(), 700);
    // The preview takes what the fixed margins leave: 1000 - 232 = 768 wide and 700 - 52 = 648
    // high. Its surface is 4 pixels smaller each way, which gives 764 x 644.
    EXPECT_EQ(app_.mainWindow().canvas(CanvasPreview)->geometry(), QRect(208, 28, 768, 648));
    EXPECT_EQ(PreviewSurface().size(), QSize(764, 644));
}

}  // namespace
}  // namespace tavrel
