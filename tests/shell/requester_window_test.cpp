// Where the real requesters start, what they propose, what they list, and the question
// before a save replaces a file.

#include <algorithm>
#include <functional>
#include <memory>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "document_window_fixture.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Searches the top-level widgets and takes the first file dialog on screen; hidden ones are
// skipped. Returns null when none is up, so callers must test the result.
QFileDialog* visibleRequester() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// What the question before replacing a file showed.
struct SeenQuestion {
    // Stays false when no box came in time; the other fields then keep their defaults, so tests
    // check this one first.
    bool shown = false;
    QString title;
    QString text;
    QStringList buttons;
    QString defaultButton;
    bool overOpenRequester = false;  ///< its parent is the requester, still shown
};

// Answers the next message box with the button labelled `answer`, then runs `then`. The
// wait belongs to `owner`: it ends with it.
void AnswerNextQuestion(QObject& owner, const QString& answer, SeenQuestion* seen,
                        std::function<void()> then = {}) {
    // Being a child of `owner`, the timer dies with it and so does the connection that holds
    // `seen`. Until then `seen` must stay valid, because a tick may still write to it.
    auto* timer = new QTimer(&owner);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Captures by copy, because the ticks come after this function has returned. The shared clock
    // keeps running between them.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QMessageBox* box = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible()) {
                box = found;
            }
        }
        // Looks again at each tick until a box is visible or 10 seconds have passed. On a timeout
        // the wait ends below without touching `seen`.
        if (box == nullptr && clock->elapsed() < 10000) return;
        // Deleted later, not at once: this code runs in a slot of the timer itself and still uses
        // the captures. Stopping it now prevents a second tick from answering another box in the
        // meantime.
        timer->deleteLater();
        timer->stop();
        if (box == nullptr) return;
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        for (QAbstractButton* button : box->buttons()) seen->buttons << button->text();
        if (box->defaultButton() != nullptr) seen->defaultButton = box->defaultButton()->text();
        auto* requester = qobject_cast<QFileDialog*>(box->parentWidget());
        seen->overOpenRequester = requester != nullptr && requester->isVisible();
        // The click comes after everything is recorded, since it closes the box. The label must
        // match exactly; with no match nothing is clicked and the box stays up.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == answer) button->click();
        }
        // Runs in the same tick as the click, so a test can prepare the answer to whatever is on
        // screen once the question is gone.
        if (then) then();
    });
    timer->start(10);
}

class RequesterWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override { StartSized(); }

    // Clicks Save and answers with `typed` and the entry (-1: leave it).
    void Save(const QString& typed, int entry = -1, test::SeenRequester* seen = nullptr) {
        // The answer is prepared before the click is posted, because the requester comes up while
        // HandlePending works. In the save list, entry 0 is Bitmap, 1 is PNG and 2 is JPEG.
        test::AnswerNextRequester({.path = typed, .patternIndex = entry}, seen);
        Post(ButtonSave);
        HandlePending();
    }

    // Clicks `button` and reads what the requester shows before cancelling it.
    void Peek(ControlId button, const std::function<void(QFileDialog&)>& look) {
        test::AnswerNextRequester({}, nullptr, [&] {
            // When no requester is visible `look` does not run, so the caller's variables keep
            // their initial values and its later comparisons fail.
            if (QFileDialog* dialog = visibleRequester()) look(*dialog);
        });
        Post(button);
        HandlePending();
    }

    QString OpenStartFolder() {
        QString folder;
        Peek(ButtonOpen, [&](QFileDialog& dialog) { folder = dialog.directory().absolutePath(); });
        return folder;
    }

    QString MakeFolder(const QString& name) {
        // mkpath also creates missing parents and succeeds if the folder is already there. The
        // absolute path returned can be compared directly with the one a requester reports.
        EXPECT_TRUE(QDir(PathInTestFolder({})).mkpath(name));
        return QDir(PathInTestFolder(name)).absolutePath();
    }

    // A missing or unreadable file gives an empty array, just like an empty file; checks on the
    // first bytes therefore also prove that the file exists.
    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // A failed ASSERT leaves only this helper; the test that called it goes on. Opening for
        // writing empties an existing file, and the destructor closes it before the program looks
        // at it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void AnswerNextQuestion(const QString& answer, SeenQuestion* seen,
                            std::function<void()> then = {}) {
        // The qualification is needed: inside the class the plain name finds this member, which
        // hides the free function.
        tavrel::AnswerNextQuestion(*questions_, answer, seen, std::move(then));
    }
    // Stops waiting for questions that did not come.
    void ForgetQuestions() { questions_ = std::make_unique<QObject>(); }

    // Owns the timers still waiting for a question. Replacing it destroys them, together with
    // their pointers to a test's SeenQuestion.
    std::unique_ptr<QObject> questions_ = std::make_unique<QObject>();
};

TEST_F(RequesterWindowTest, ReplacingAFileIsAskedOverTheRequesterAndNoKeepsItOpen) {
    OpenThroughRequester(WriteRampPicture("ramp.png", 20, 10));
    const QString existing = PathInTestFolder("photo.png");
    Write(existing, "the user's photo");

    // "photo" becomes photo.png, which exists: the question names the file really written.
    SeenQuestion declined;
    test::SeenRequester stillOpen;
    // The answer given by Save is used up by typing the name. A second one, prepared only after
    // Annuler, finds the requester still on screen and cancels it, which lets Save return; had the
    // requester closed, stillOpen.shown would stay false.
    AnswerNextQuestion("Annuler", &declined, [&] { test::AnswerNextRequester({}, &stillOpen); });
    Save(PathInTestFolder("photo"), 1);
    ASSERT_TRUE(declined.shown);
    EXPECT_EQ(declined.title, utf8("Enregistrer l'image"));
    EXPECT_EQ(declined.text,
              utf8("Le fichier \u00ab\u00a0photo.png\u00a0\u00bb existe d\u00e9j\u00e0.\n"
                   "Voulez-vous le remplacer\u00a0?"));
    EXPECT_EQ(declined.buttons, QStringList({"Remplacer", "Annuler"}));
    EXPECT_EQ(declined.defaultButton, "Annuler");
    EXPECT_TRUE(declined.overOpenRequester);
    EXPECT_TRUE(stillOpen.shown) << "answering No closed the requester";
    EXPECT_EQ(Contents(existing), "the user's photo");

    // A typed extension names the file whatever the entry: asked about too, and replaced
    // on Yes.
    SeenQuestion accepted;
    AnswerNextQuestion("Remplacer", &accepted);
    // Entry 0 is Bitmap, yet the typed .png decides: the result is photo.png, not photo.png.bmp,
    // as the last check confirms.
    Save(existing, 0);
    ASSERT_TRUE(accepted.shown);
    EXPECT_TRUE(accepted.text.contains(utf8("\u00ab\u00a0photo.png\u00a0\u00bb")));
    const std::optional<Picture> back =
        LoadPictureFile(QFile::encodeName(existing).toStdString()).picture;
    ASSERT_TRUE(back.has_value());
    // PNG loses nothing, so the decoded file must match the working image byte for byte.
    EXPECT_TRUE(std::ranges::equal(back->bytes(), app_.document().workingImage().bytes()));
    EXPECT_FALSE(QFile::exists(existing + ".bmp"));
}

TEST_F(RequesterWindowTest, OnlyTheFileReallyWrittenIsAskedAbout) {
    OpenThroughRequester(WriteRampPicture("ramp.png", 20, 10));
    // "notes" exists, but the save writes notes.png beside it; a folder named like the
    // result is never "replaced": the save fails and says so.
    Write(PathInTestFolder("notes"), "plain notes");
    MakeFolder("album.png");
    SeenQuestion question;
    // No question is expected here. If one came it would be accepted and recorded, and the check
    // below would show its text.
    AnswerNextQuestion("Remplacer", &question);
    Save(PathInTestFolder("notes"), 1);
    EXPECT_FALSE(question.shown) << question.text.toStdString();
    // Without this the unused wait would go on for up to 10 seconds and could answer a message box
    // of the next save.
    ForgetQuestions();
    test::SeenMessage failure;
    test::AnswerNextMessage(&failure);
    Save(PathInTestFolder("album"), 1);
    EXPECT_TRUE(failure.shown);
    EXPECT_EQ(failure.title, utf8("Enregistrement impossible"));
    EXPECT_TRUE(QFileInfo(PathInTestFolder("album.png")).isDir());
    EXPECT_EQ(Contents(PathInTestFolder("notes")), "plain notes");
    EXPECT_TRUE(Contents(PathInTestFolder("notes.png")).startsWith("\x89PNG"));
}

TEST_F(RequesterWindowTest, ResultJpgTypedWithThePngEntryWritesJpegThere) {
    OpenThroughRequester(WriteRampPicture("ramp.png", 20, 10));
    Save(PathInTestFolder("result.jpg"), 1);
    // FF D8 opens every JPEG stream, so this checks the format really written and not just the
    // name.
    EXPECT_TRUE(Contents(PathInTestFolder("result.jpg")).startsWith("\xFF\xD8"));
    EXPECT_FALSE(QFile::exists(PathInTestFolder("result.jpg.png")));
}

TEST_F(RequesterWindowTest, SaveProposesTheOpenedNameInItsFolderWithTheEntrysExtension) {
    const QString album = MakeFolder("album");
    // The name has two dots on purpose: changing the entry must replace only the last part, so
    // cat.photo.png becomes cat.photo.jpg, not cat.jpg.
    OpenThroughRequester(WriteRampPicture("album/cat.photo.png", 20, 10));
    struct Shown {
        QString folder;
        QString name;
        int entry = -1;
    };
    std::vector<Shown> shown;
    const auto look = [&] {
        QFileDialog* dialog = visibleRequester();
        if (dialog == nullptr) return;
        // These are the object names Qt gives the widgets of its own file dialog. If one is not
        // found, nothing is recorded and the count check below fails.
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (list == nullptr || name == nullptr) return;
        const auto record = [&] {
            shown.push_back(
                {dialog->directory().absolutePath(), name->text(), list->currentIndex()});
        };
        record();
        // Choosing an entry as the user does, with the keyboard on the list.
        list->setFocus();
        // From entry 1 (PNG), Down goes to 2 (.jpg), Home to 0 (.bmp) and End back to 2 (.jpg).
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) {
            QTest::keyClick(list, key);
            record();
        }
        // An extension that names no other format stays as typed.
        for (const auto& [typed, key] :
             {std::pair{"holiday.2024", Qt::Key_Home}, std::pair{"photo.jpeg", Qt::Key_End},
              std::pair{"photo.jpeg", Qt::Key_Up}}) {
            // The name is typed afresh before each key. Home selects Bitmap and leaves
            // holiday.2024 alone; End selects JPEG, which .jpeg already names; Up selects PNG, so
            // photo.jpeg becomes photo.png.
            name->setText(QString::fromUtf8(typed));
            QTest::keyClick(list, key);
            record();
        }
    };
    test::AnswerNextRequester({}, nullptr, look);
    Post(ButtonSave);
    HandlePending();
    // One record on opening, three for the keys and three for the typed names. The test must stop
    // on another count, because the loop below uses the same index for `expected`.
    ASSERT_EQ(shown.size(), 7U);
    const Shown expected[] = {
        {album, "cat.photo.png", 1}, {album, "cat.photo.jpg", 2}, {album, "cat.photo.bmp", 0},
        {album, "cat.photo.jpg", 2}, {album, "holiday.2024", 0},  {album, "photo.jpeg", 2},
        {album, "photo.png", 1},
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].folder.toStdString(), expected[i].folder.toStdString()) << i;
        EXPECT_EQ(shown[i].name.toStdString(), expected[i].name.toStdString()) << i;
        EXPECT_EQ(shown[i].entry, expected[i].entry) << i;
    }

    // The proposal taken as it is would replace the opened photo: asked first.
    SeenQuestion question;
    AnswerNextQuestion("Remplacer", &question);
    test::AnswerNextRequester({}, nullptr, [] {
        if (QFileDialog* dialog = visibleRequester()) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Return in the untouched name field accepts the proposal exactly as the requester
            // made it.
            name->setFocus();
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    Post(ButtonSave);
    HandlePending();
    EXPECT_TRUE(question.shown);
    EXPECT_TRUE(question.text.contains(utf8("\u00ab\u00a0cat.photo.png\u00a0\u00bb")));
    EXPECT_TRUE(Contents(album + "/cat.photo.png").startsWith("\x89PNG"));
}

TEST_F(RequesterWindowTest, OpenStartsInTheLastFolderUsed) {
    const QString first = MakeFolder("first");
    const QString second = MakeFolder("second");
    const QString third = MakeFolder("third");
    OpenThroughRequester(WriteRampPicture("first/a.png", 8, 8));
    // Looking at the start folder cancels the requester, so each check sees the folder left by the
    // open or save just before it.
    EXPECT_EQ(OpenStartFolder(), first);
    Save(second + "/b.png");
    EXPECT_EQ(OpenStartFolder(), second);
    OpenThroughRequester(WriteRampPicture("third/c.png", 8, 8));
    EXPECT_EQ(OpenStartFolder(), third);
}

TEST_F(RequesterWindowTest, OpenStartsInTheFolderOfAPictureOpenedFromTheCommandLine) {
    const QString folder = MakeFolder("named");
    // No requester takes part in this opening, so the start folder can come only from the path of
    // the named file.
    app_.OpenNamedFile(QFile::encodeName(WriteRampPicture("named/c.png", 8, 8)).toStdString());
    EXPECT_EQ(OpenStartFolder(), folder);
}

TEST_F(RequesterWindowTest, OpenListsEveryReadablePictureFirstAndTheFormatsAfter) {
    const QString folder = MakeFolder("mixed");
    const QStringList pictures = {"a.bmp", "b.PNG", "c.jpg", "d.jpeg", "e.tif", "f.TIFF",
                                  "g.tga", "h.j2k", "i.j2c", "j.jpc",  "k.JPG"};
    // The content is no picture at all: listing goes by the extension alone, whatever its case.
    for (const QString& name : pictures) Write(folder + u'/' + name, "x");
    // Names that must stay out: archive.png.gz has .png only in the middle, and .jp2 is not among
    // the listed extensions.
    for (const char* name : {"notes.txt", "archive.png.gz", "jp2.jp2"}) {
        Write(folder + u'/' + QString::fromUtf8(name), "x");
    }
    // This one is a real picture because it gets opened, which makes the requester start in this
    // folder.
    WriteRampPicture("mixed/start.png", 8, 8);
    app_.OpenNamedFile(QFile::encodeName(folder + "/start.png").toStdString());

    QStringList entries;
    int selected = -1;
    QStringList listed;
    Peek(ButtonOpen, [&](QFileDialog& dialog) {
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        if (list == nullptr || view == nullptr) return;
        for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
        selected = list->currentIndex();
        // The folder is read in the background; wait until it is all there.
        const auto rows = [view] { return view->model()->rowCount(view->rootIndex()); };
        // Expects the 11 names above plus start.png, 12 rows; the three other files must not add
        // to them.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == pictures.size() + 1; }, 10000));
        for (int row = 0; row < rows(); ++row) {
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
    });
    EXPECT_EQ(entries, QStringList({"Toutes les images", "Bitmap (*.bmp)", "PNG (*.png)",
                                    "JPEG (*.jpg, *.jpeg)"}));
    EXPECT_EQ(selected, 0);
    // Both lists are sorted the same way, so the order of the rows in the view does not matter.
    listed.sort();
    QStringList expected = pictures;
    expected << "start.png";
    expected.sort();
    EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace tavrel
