/*
 * Brings the whole program up at a fixed window size and drives it as a user would, for tests that
 * look at labels, controls and pixels. Pictures are built in memory, encoded as PNG and written to
 * a temporary folder, then opened by queuing a button event with an answer prepared for the
 * requester. An answer has to be set before the event is handled, because the requester appears
 * during the handling. The surfaces are handed out by reference and so show the live state.
 */
#include "document_window_fixture.h"

#include <fstream>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>

#include "platform/canvas.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

// Returns false when the picture cannot be encoded or when the stream fails to open or write,
// which leaves it to the callers to fail the test.
bool writePng(const Picture& picture, const QString& path) {
    const std::optional<std::vector<std::uint8_t>> bytes =
        EncodePicture(picture, PictureFormat::Png);
    if (!bytes) return false;
    std::ofstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
    return static_cast<bool>(file);
}

}  // namespace

void DocumentWindowFixture::StartSized(const QString& folder, int W, int H) {
    ASSERT_TRUE(files_.isValid());
    Start(folder.isEmpty() ? QStringLiteral(TAVREL_TEST_PROGRAM_FOLDER) : folder);
    QWidget& window = app_.mainWindow().window();
    // The maximised state is left before resizing, since a maximised window takes its size from
    // the screen. The layout is then redone by a direct call, so the sizes checked below do not
    // depend on a resize event having been handled.
    window.setWindowState(Qt::WindowNoState);
    window.resize(W, H);
    app_.mainWindow().RelayoutMainWindow();
    ASSERT_EQ(app_.mainWindow().windowWidth(), W);
    ASSERT_EQ(app_.mainWindow().windowHeight(), H);
}

QString DocumentWindowFixture::WriteUniformPicture(const QString& name, int width, int height,
                                                   Bgra colour) {
    std::optional<Picture> picture = Picture::Create(width, height);
    // ASSERT macros cannot be used in a function that returns a value, so a failure is recorded
    // here and an empty path is returned below.
    EXPECT_TRUE(picture.has_value());
    if (!picture) return {};
    std::span<std::uint8_t> bytes = picture->bytes();
    // Four bytes make a pixel, in the order blue, green, red, alpha.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = colour.blue;
        bytes[i + 1] = colour.green;
        bytes[i + 2] = colour.red;
        bytes[i + 3] = colour.alpha;
    }
    const QString path = PathInTestFolder(name);
    EXPECT_TRUE(writePng(*picture, path));
    return path;
}

QString DocumentWindowFixture::WriteRampPicture(const QString& name, int width, int height) {
    std::optional<Picture> picture = Picture::Create(width, height);
    EXPECT_TRUE(picture.has_value());
    if (!picture) return {};
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture->row(y);
        for (int x = 0; x < width; ++x) {
            // The cast keeps the low eight bits, so the ramp wraps round. At x = 40, y = 2 blue is
            // 282 - 256 = 26, green is 10 and red is 120 ^ 22 = 110.
            row[4 * x] = static_cast<std::uint8_t>(x * 7 + y);
            row[4 * x + 1] = static_cast<std::uint8_t>(y * 5);
            row[4 * x + 2] = static_cast<std::uint8_t>((x * 3) ^ (y * 11));
            row[4 * x + 3] = 255;
        }
    }
    const QString path = PathInTestFolder(name);
    EXPECT_TRUE(writePng(*picture, path));
    return path;
}

void DocumentWindowFixture::OpenThroughRequester(const QString& path, test::SeenRequester* seen) {
    // The answer goes in before the click is handled, because the requester comes up inside
    // HandlePending().
    test::AnswerNextRequester({.path = path}, seen);
    Post(ButtonOpen);
    HandlePending();
}

void DocumentWindowFixture::CancelOpenRequester() {
    // An answer without a path counts as a cancel.
    test::AnswerNextRequester({});
    Post(ButtonOpen);
    HandlePending();
}

QDialog* DocumentWindowFixture::OpenDialog() {
    // Hidden dialogs can still be among the top-level widgets, hence the visibility check.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

QImage& DocumentWindowFixture::PreviewSurface() {
    return app_.mainWindow().canvas(CanvasPreview)->surface();
}

QImage& DocumentWindowFixture::ThumbnailSurface() {
    return app_.mainWindow().canvas(CanvasThumbnail)->surface();
}

long CountDifferentPixels(const QImage& actual, const QImage& expected, std::string* where) {
    if (actual.size() != expected.size()) return -1;
    long count = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            if (qRed(a) == qRed(e) && qGreen(a) == qGreen(e) && qBlue(a) == qBlue(e)) continue;
            // The counter is raised for each difference, but the text is built for the first one
            // alone, so `where` stays untouched when the pictures agree.
            if (count++ == 0 && where != nullptr) {
                *where = "first at (" + std::to_string(x) + ", " + std::to_string(y) +
                         "): " + std::to_string(qRed(a)) + "," + std::to_string(qGreen(a)) + "," +
                         std::to_string(qBlue(a)) + " instead of " + std::to_string(qRed(e)) + "," +
                         std::to_string(qGreen(e)) + "," + std::to_string(qBlue(e));
            }
        }
    }
    return count;
}

void DocumentWindowFixture::ChooseTool(int index) {
    QComboBox* combo = app_.mainWindow().comboTools();
    combo->setCurrentIndex(index);
    // Setting the index from code does not make a combo box emit activated, which stands for a
    // choice by the user, so the signal is sent by hand.
    emit combo->activated(index);
    HandlePending();
}

void DocumentWindowFixture::ChooseTool(const QString& label) {
    const int index = app_.mainWindow().comboTools()->findText(label);
    // findText gives -1 for a label that is not in the list. The assertion leaves this function
    // before that index could be chosen.
    ASSERT_GE(index, 0) << label.toStdString();
    ChooseTool(index);
}

void DocumentWindowFixture::Run() {
    Post(ButtonProcess);
    HandlePending();
}

}  // namespace tavrel
