// Opening and saving through the real requesters, and what the window shows of an open
// and of an empty document.

#include <fstream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

#include "document_window_fixture.h"
#include "preview_oracle.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

// The three channels differ, so a picture drawn with two of them swapped does not pass for the
// right one.
constexpr Bgra kColour{.blue = 10, .green = 120, .red = 230, .alpha = 255};

// Each test begins with the window at 1152 x 648 and nothing open.
class DocumentWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override { StartSized(); }

    // The index counts the entries of the save list: 0 is BMP, 1 PNG and 2 JPEG. With -1 the entry
    // the requester preselected stays as it is.
    void SaveThroughRequester(const QString& typed, int patternIndex,
                              test::SeenRequester* seen = nullptr) {
        test::AnswerNextRequester({.path = typed, .patternIndex = patternIndex}, seen);
        Post(ButtonSave);
        HandlePending();
    }

    // The opening test checks the same five controls the other way round once a picture is open.
    void ExpectEmptyState() {
        EXPECT_FALSE(app_.document().isOpen());
        EXPECT_EQ(LabelText(TextImageFilename), "Image : ");
        EXPECT_EQ(LabelText(TextImageDimensions), "Dimensions : ");
        EXPECT_EQ(LabelText(TextZoom), "Zoom : 100%");
        for (const ControlId id :
             {ButtonSave, ButtonProcess, ScrollHorizontal, ScrollVertical, ButtonCenterView}) {
            EXPECT_FALSE(Enabled(id)) << id;
        }
    }

    // Reads the file back through the program's own loader. The result is empty when the file
    // cannot be read as a picture.
    static std::optional<Picture> ReadPicture(const QString& path) {
        return LoadPictureFile(QFile::encodeName(path).toStdString()).picture;
    }
};

TEST_F(DocumentWindowTest, RequestersShowTheirTitlesAndPatternListAndLeaveTheFolderAlone) {
    // The working folder is noted before any requester shows, since choosing a file in another
    // folder must not move the program there.
    const QString before = QDir::currentPath();
    test::SeenRequester open;
    OpenThroughRequester(WriteUniformPicture("a.png", 40, 30, kColour), &open);
    ASSERT_TRUE(open.shown);
    EXPECT_EQ(open.title, "Ouvrir une image");
    EXPECT_EQ(open.entries, QStringList({"Toutes les images", "Bitmap (*.bmp)", "PNG (*.png)",
                                         "JPEG (*.jpg, *.jpeg)"}));
    EXPECT_EQ(open.selectedEntry, 0);
    EXPECT_FALSE(open.nativeDialog);

    test::SeenRequester save;
    SaveThroughRequester(PathInTestFolder("b"), -1, &save);
    ASSERT_TRUE(save.shown);
    EXPECT_EQ(save.title, QString::fromUtf8("Enregistrer l'image"));
    // The save list is the open list without its first entry, the one for all pictures. PNG is
    // therefore entry 2 when opening but entry 1 when saving.
    EXPECT_EQ(save.entries, open.entries.mid(1));
    EXPECT_EQ(save.selectedEntry, 1);
    EXPECT_FALSE(save.confirmsOverwrite);  // the requester asks itself, about the final name
    EXPECT_EQ(save.workingDirectory, before);
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_TRUE(QFile::exists(PathInTestFolder("b.png")));  // the preselected PNG entry
}

TEST_F(DocumentWindowTest, OpeningFillsTheWindowAndCancellingChangesNothing) {
    // With nothing open, a failed open redraws nothing and leaves the empty state.
    const QImage startThumbnail = ThumbnailSurface().copy();
    // The preview is marked with magenta, so a redraw caused by the failed open would show at the
    // pixel checked below.
    PreviewSurface().fill(Qt::magenta);
    // The failed open brings up a message, which needs an answer prepared in advance. Its text is
    // not looked at here, hence the null pointer.
    test::AnswerNextMessage(nullptr);
    OpenThroughRequester(PathInTestFolder("missing.png"));
    ExpectEmptyState();
    EXPECT_EQ(PreviewSurface().pixel(5, 5), qRgb(255, 0, 255));
    EXPECT_EQ(CountDifferentPixels(ThumbnailSurface(), startThumbnail), 0);

    OpenThroughRequester(WriteUniformPicture("wide.png", 1000, 500, kColour));
    ASSERT_TRUE(app_.document().isOpen());
    EXPECT_EQ(LabelText(TextImageFilename), "Image : wide.png");
    EXPECT_EQ(LabelText(TextImageDimensions), "Dimensions : 1000 x 500");
    EXPECT_EQ(LabelText(TextZoom), "Zoom : 60%");
    for (const ControlId id :
         {ButtonSave, ButtonProcess, ScrollHorizontal, ScrollVertical, ButtonCenterView}) {
        EXPECT_TRUE(Enabled(id)) << id;
    }
    EXPECT_EQ(app_.mainWindow().scrollBar(ScrollHorizontal)->value(), 50);
    EXPECT_EQ(app_.mainWindow().scrollBar(ScrollVertical)->value(), 50);
    // The thumbnail keeps the 2:1 shape of the picture: 1000 x 500 becomes 128 x 64.
    EXPECT_EQ(CountDifferentPixels(ThumbnailSurface(), oracle::UniformThumbnail(128, 64, kColour)),
              0);

    // The picture stays open while the requester shows; cancelling keeps it.
    bool openWhileAsking = false;
    // The callback runs while the requester is up, which is the one moment when a picture closed
    // too early could be noticed. Afterwards a reopened one would look the same.
    test::AnswerNextRequester({}, nullptr, [&] { openWhileAsking = app_.document().isOpen(); });
    Post(ButtonOpen);
    HandlePending();
    EXPECT_TRUE(openWhileAsking);
    EXPECT_TRUE(app_.document().isOpen());
    EXPECT_EQ(LabelText(TextImageFilename), "Image : wide.png");
    EXPECT_EQ(app_.preview().zoomPercent(), 60);
}

TEST_F(DocumentWindowTest, ASecondPictureReplacesTheFirstAndUnreadableFilesLeaveIt) {
    OpenThroughRequester(WriteUniformPicture("first.png", 1000, 500, kColour));
    // Scroll position and zoom are moved away from their starting values first. Finding 50 again
    // after the second picture then shows that opening reset them. A rotation of 360 is three
    // wheel notches.
    app_.mainWindow().scrollBar(ScrollHorizontal)->setValue(10);
    Post(CanvasPreview, kCanvasWheel, 360);
    HandlePending();
    OpenThroughRequester(WriteUniformPicture("second.png", 100, 100, kColour));
    ASSERT_TRUE(app_.document().isOpen());
    EXPECT_EQ(app_.document().workingImage().width(), 100);
    EXPECT_EQ(LabelText(TextImageFilename), "Image : second.png");
    EXPECT_EQ(LabelText(TextImageDimensions), "Dimensions : 100 x 100");
    EXPECT_EQ(LabelText(TextZoom), "Zoom : 300%");  // 600 % clamped
    EXPECT_EQ(app_.mainWindow().scrollBar(ScrollHorizontal)->value(), 50);
    EXPECT_TRUE(Enabled(ScrollHorizontal));
    EXPECT_EQ(CountDifferentPixels(PreviewSurface(), oracle::UniformPreview(920, 596, 100, 100, 300,
                                                                            50, 50, kColour)),
              0);

    // Content decides, not the name; text is no picture.
    {
        // The inner block closes the stream, so the text is on disk before the program tries to
        // open the file.
        std::ofstream text(QFile::encodeName(PathInTestFolder("notes.png")).toStdString());
        text << "not a picture\n";
    }
    test::AnswerNextMessage(nullptr);
    OpenThroughRequester(PathInTestFolder("notes.png"));
    EXPECT_EQ(LabelText(TextImageFilename), "Image : second.png");
    const QString disguised = WriteUniformPicture("real.png", 8, 8, kColour);
    // A PNG under a .txt name has to load without a message, which is why no answer for one is
    // prepared here.
    ASSERT_TRUE(QFile::rename(disguised, PathInTestFolder("real.txt")));
    OpenThroughRequester(PathInTestFolder("real.txt"));
    EXPECT_TRUE(app_.document().isOpen());
}

// The limit covers the whole label, its heading included. "Image : holiday_photo_2012.png" has 30
// characters, so the first 21 are kept and three dots make it 24.
TEST_F(DocumentWindowTest, LabelsAreShortenedTo24Characters) {
    struct Case {
        const char* file;
        int width, height;
        const char* nameLabel;
        const char* dimensionsLabel;
    };
    // The two sizes sit on either side of the limit. "Dimensions : 12000 x 1000" has 25 characters
    // and is cut, while "Dimensions : 1920 x 1080" has exactly 24 and stays whole.
    const Case cases[] = {
        {"holiday_photo_2012.png", 16, 16, "Image : holiday_photo...", "Dimensions : 16 x 16"},
        {"p.png", 12000, 1000, "Image : p.png", "Dimensions : 12000 x ..."},
        {"hd.png", 1920, 1080, "Image : hd.png", "Dimensions : 1920 x 1080"},
    };
    for (const Case& c : cases) {
        OpenThroughRequester(WriteUniformPicture(c.file, c.width, c.height, kColour));
        EXPECT_EQ(LabelText(TextImageFilename), c.nameLabel);
        EXPECT_EQ(LabelText(TextImageDimensions), c.dimensionsLabel);
    }
}

// An extension that names a known format decides, in upper or lower case and against the chosen
// entry. Otherwise the entry decides and its suffix is added to the name as typed.
TEST_F(DocumentWindowTest, SavingFollowsATypedExtensionElseTheChosenEntryAndTheSuffixRule) {
    const QString source = WriteRampPicture("ramp.png", 37, 23);
    OpenThroughRequester(source);
    ASSERT_TRUE(app_.document().isOpen());
    struct Case {
        const char* typed;
        int entry;
        const char* written;
        PictureFormat format;
    };
    // "result.jpg" with the PNG entry is written as JPEG. "photo.tif" is no known format, so entry
    // 2 makes it "photo.tif.jpg", and "photo." keeps its dot and becomes "photo..png". The dot in
    // "my.pictures/photo" belongs to the folder and does not count as an extension.
    const Case cases[] = {
        {"photo.jpeg", 2, "photo.jpeg", PictureFormat::Jpeg},
        {"photo.PNG", 1, "photo.PNG", PictureFormat::Png},
        {"photo.png", 0, "photo.png", PictureFormat::Png},
        {"result.jpg", 1, "result.jpg", PictureFormat::Jpeg},
        {"scan.Bmp", 2, "scan.Bmp", PictureFormat::Bmp},
        {"photo.tif", 2, "photo.tif.jpg", PictureFormat::Jpeg},
        {"photo", 0, "photo.bmp", PictureFormat::Bmp},
        {"photo.", 1, "photo..png", PictureFormat::Png},
        {"my.pictures/photo", 1, "my.pictures/photo.png", PictureFormat::Png},
    };
    // The last row saves into this folder, so it has to exist beforehand.
    ASSERT_TRUE(QDir(PathInTestFolder({})).mkpath("my.pictures"));
    for (const Case& c : cases) {
        SaveThroughRequester(PathInTestFolder(c.typed), c.entry);
        const QString written = PathInTestFolder(c.written);
        ASSERT_TRUE(QFile::exists(written)) << c.typed;
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(4);
        // The first bytes tell the format really written, whatever the name says: "BM" for BMP,
        // 0x89 and "PNG" for PNG, 0xFF 0xD8 for JPEG.
        const QByteArray expectedHead = c.format == PictureFormat::Bmp   ? QByteArray("BM")
                                        : c.format == PictureFormat::Png ? QByteArray("\x89PNG")
                                                                         : QByteArray("\xFF\xD8");
        EXPECT_TRUE(head.startsWith(expectedHead)) << c.written;
        // JPEG loses detail, so its pixels cannot be expected back unchanged. BMP and PNG must
        // return the working image byte for byte.
        if (c.format != PictureFormat::Jpeg) {
            const std::optional<Picture> back = ReadPicture(written);
            ASSERT_TRUE(back.has_value());
            // With both ends given for both ranges, std::equal also reports a difference in
            // length.
            EXPECT_TRUE(std::equal(back->bytes().begin(), back->bytes().end(),
                                   app_.document().workingImage().bytes().begin(),
                                   app_.document().workingImage().bytes().end()))
                << c.written;
        }
    }
    // A cancelled save writes nothing and shows no busy window.
    const auto entries = QDir(PathInTestFolder({})).entryList(QDir::Files).size();
    // The file count was taken just before, so a file written in spite of the cancel would change
    // it.
    test::AnswerNextRequester({});
    Post(ButtonSave);
    HandlePending();
    EXPECT_EQ(QDir(PathInTestFolder({})).entryList(QDir::Files).size(), entries);
}

TEST_F(DocumentWindowTest, AFailedSaveIsToldInFrench) {
    OpenThroughRequester(WriteRampPicture("ramp.png", 20, 10));
    // "taken" becomes "taken.png", which is a folder: the picture cannot be put there.
    ASSERT_TRUE(QDir(PathInTestFolder({})).mkpath("taken.png"));
    test::SeenMessage message;
    test::AnswerNextMessage(&message);
    // Entry 1 is PNG, so the typed name gets the suffix that makes it collide with the folder.
    SaveThroughRequester(PathInTestFolder("taken"), 1);
    ASSERT_TRUE(message.shown);
    EXPECT_EQ(message.title, QString::fromUtf8("Enregistrement impossible"));
    EXPECT_TRUE(message.text.startsWith(
        QString::fromUtf8("L'image n'a pas pu \u00eatre enregistr\u00e9e sous ce nom :")))
        << message.text.toStdString();
    // The message names the final path with its added suffix, not the name as typed, and gives the
    // reason on a line of its own.
    EXPECT_TRUE(message.text.endsWith(PathInTestFolder("taken.png") + u'\n' +
                                      QString::fromUtf8("Un dossier porte d\u00e9j\u00e0 ce nom.")))
        << message.text.toStdString();
    // The folder must outlive the attempt, and the picture must stay open so that it can be saved
    // elsewhere.
    EXPECT_TRUE(QFileInfo(PathInTestFolder("taken.png")).isDir());
    EXPECT_TRUE(app_.document().isOpen());
    EXPECT_TRUE(Enabled(ButtonSave));
}

}  // namespace
}  // namespace tavrel
