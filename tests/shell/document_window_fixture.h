#pragma once
// The whole program on the offscreen platform at a chosen window size, with pictures
// written for the test and opened through the real open requester.

#include <cstdint>
#include <string>

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "application_fixture.h"
#include "modal_answer.h"

namespace tavrel {

/// A colour with its alpha, as the picture holds it.
struct Bgra {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t alpha = 255;
};

class DocumentWindowFixture : public ApplicationFixture {
protected:
    void TearDown() override { test::ForgetPendingAnswers(); }

    /// Client size that makes PW = 920 and PH = 596.
    static constexpr int kWindowWidth = 1152;
    static constexpr int kWindowHeight = 648;

    /// Starts from `folder` (the program folder when empty) and relays the window out at
    /// W × H in the normal state.
    void StartSized(const QString& folder = {}, int W = kWindowWidth, int H = kWindowHeight);

    /// Writes a width × height picture of one colour as PNG under `name` in the test's
    /// folder; returns its path.
    QString WriteUniformPicture(const QString& name, int width, int height, Bgra colour);
    /// Writes a picture whose pixels all differ (a colour ramp) as PNG; returns its path.
    QString WriteRampPicture(const QString& name, int width, int height);
    QString PathInTestFolder(const QString& name) const { return files_.filePath(name); }

    /// Clicks ButtonOpen and answers the requester with `path` (pattern entry left as it
    /// is), then handles what the click queued.
    void OpenThroughRequester(const QString& path, test::SeenRequester* seen = nullptr);
    void CancelOpenRequester();

    /// Chooses a tool the way the user does: the list reports the choice.
    void ChooseTool(int index);
    /// The same, by the label the list shows; fails the test when it is not listed.
    void ChooseTool(const QString& label);
    /// Presses ButtonProcess and handles what it queued.
    void Run();

    std::string LabelText(ControlId id) {
        return app_.mainWindow().label(id)->text().toStdString();
    }
    bool Enabled(ControlId id) { return app_.mainWindow().control(id)->isEnabled(); }
    QImage& PreviewSurface();
    /// The dialog the program shows beside its main window, if one is up.
    static QDialog* OpenDialog();
    QImage& ThumbnailSurface();

    QTemporaryDir files_;
};

/// The number of pixels whose colour differs between two pictures of the same size
/// (alpha and the fourth byte ignored); -1 when the sizes differ. The first difference is
/// described in `where`.
[[nodiscard]] long CountDifferentPixels(const QImage& actual, const QImage& expected,
                                        std::string* where = nullptr);

}  // namespace tavrel
