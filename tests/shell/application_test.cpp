// Start-up from the program folder and from a folder without medias or tools.

#include <QComboBox>
#include <QLabel>

#include "application_fixture.h"
#include "platform/canvas.h"
#include "platform/image_button.h"

namespace tavrel {
namespace {

class StartUpTest : public ApplicationFixture {};

std::string labelText(Application& app, ControlId id) {
    return app.mainWindow().label(id)->text().toStdString();
}

TEST_F(StartUpTest, ListsTheToolsAndShowsTheFirstOnesInformation) {
    StartInProgramFolder();
    MainWindow& window = app_.mainWindow();
    const QComboBox* combo = window.comboTools();
    // Ends the test early when the tool list is too short, since everything below reads the
    // selected entry.
    ASSERT_GE(combo->count(), 2) << "the Edge and Original tools are built beside the program";
    EXPECT_EQ(combo->currentIndex(), 0);
    const DescribedTool* first = app_.tools().Find(window.SelectedToolText());
    // Has to be an ASSERT: the lines below dereference the pointer.
    ASSERT_NE(first, nullptr);
    // Settings only for a tool that has some.
    EXPECT_EQ(window.control(ButtonSettings)->isEnabled(), Application::HasSettings(*first));
    EXPECT_EQ(labelText(app_, TextToolName), "Nom : " + first->name());
    EXPECT_EQ(labelText(app_, TextToolVersion), "Version : " + first->version());
    EXPECT_EQ(labelText(app_, TextToolAuthor), "Auteur : " + first->author());
    // No picture has been opened, so processing stays disabled although a tool is selected.
    EXPECT_FALSE(window.control(ButtonProcess)->isEnabled());
    EXPECT_FALSE(window.imageButton(ButtonOpen)->picture().isNull());
    EXPECT_FALSE(app_.pictures().at(SlotLogo).isNull());
    EXPECT_FALSE(app_.pictures().at(ThumbnailPlaceholderImage).isNull());
    EXPECT_EQ(app_.quitRequested(), 0);
    EXPECT_FALSE(window.window().isVisible());  // shown only after the splash
    // The maximized state is already set while the window is hidden, so it takes effect at the
    // first show.
    EXPECT_TRUE(window.window().windowState() & Qt::WindowMaximized);
}

TEST_F(StartUpTest, FromAFolderWithoutMediasOrToolsTheWindowStillComesUp) {
    StartInEmptyFolder();
    MainWindow& window = app_.mainWindow();
    EXPECT_EQ(window.comboTools()->count(), 0);
    // A combo box without entries has the index -1, so no tool counts as selected.
    EXPECT_EQ(window.comboTools()->currentIndex(), -1);
    EXPECT_FALSE(window.control(ButtonSettings)->isEnabled());
    EXPECT_EQ(labelText(app_, TextToolName), "Nom : ...");
    EXPECT_EQ(labelText(app_, TextToolVersion), "Version : ...");
    EXPECT_EQ(labelText(app_, TextToolAuthor), "Auteur : ...");
    EXPECT_TRUE(window.imageButton(ButtonOpen)->picture().isNull());
    EXPECT_TRUE(app_.pictures().at(SlotLogo).isNull());
    // Without a logo the background shows its outline in the corner.
    EXPECT_EQ(app_.pictures().at(SlotBackground).pixel(1, 0), qRgba(0, 0, 0, 255));
    // ButtonProcess and ButtonSettings do nothing without a selected tool.
    Post(ButtonProcess);
    Post(ButtonSettings);
    Post(ComboTools);
    // Post only queues. The three events reach their handlers here, and without this call the
    // check below would prove nothing.
    HandlePending();
    EXPECT_EQ(labelText(app_, TextToolName), "Nom : ...");
}

TEST_F(StartUpTest, CanvasesArePaintedAtStartUp) {
    StartInProgramFolder();
    const QImage& thumbnail = app_.mainWindow().canvas(CanvasThumbnail)->surface();
    // Checked first because the corner read below, (127, 127), exists only at this size.
    ASSERT_EQ(thumbnail.size(), QSize(128, 128));
    EXPECT_EQ(thumbnail.pixel(0, 0), qRgb(32, 32, 32));  // its outline
    EXPECT_EQ(thumbnail.pixel(127, 127), qRgb(32, 32, 32));
    const QImage& preview = app_.mainWindow().canvas(CanvasPreview)->surface();
    // The sample lies 5 pixels right of the middle. Either of two colours passes, so the test
    // fails only when the preview holds something else there, such as a surface that was never
    // painted.
    const QRgb middle = preview.pixel(preview.width() / 2 + 5, preview.height() / 2);
    EXPECT_TRUE(middle == qRgb(99, 104, 181) || middle == qRgb(32, 32, 32));
}

}  // namespace
}  // namespace tavrel
