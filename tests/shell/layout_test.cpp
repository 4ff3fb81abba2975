// The main window's controls: places, sizes, states, fonts, tooltips and texts.

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "main_window_fixture.h"
#include "platform/canvas.h"
#include "platform/image_button.h"
#include "shell/control_layout.h"

namespace tavrel {
namespace {

// Checks the main window's layout on two levels: the functions that compute places and the normal
// rectangle are called directly, then a real window built by the fixture is measured. Both levels
// compare with the literal numbers from expectedPlaces, so a control that moves has to be changed
// there for both. The window tests call Build before anything else, because window_ is null until
// then. The last tests go beyond geometry to the starting state of the controls and the keyboard
// focus, which must follow the creation order.
struct Expected {
    ControlId id;
    // Left, top, width and height, relative to the parent widget, since it is compared with
    // geometry().
    QRect place;
};

// The places written out for two client sizes, in creation order.
std::vector<Expected> expectedPlaces(int W, int H) {
    // The left column: these places stay the same for both client sizes.
    std::vector<Expected> fixed = {
        {TextImageFilename, {8, 484, 194, 24}}, {TextImageDimensions, {8, 510, 194, 24}},
        {TextZoom, {8, 536, 194, 24}},          {CanvasThumbnail, {16, 128, 128, 128}},
        {ButtonOpen, {150, 136, 48, 48}},       {ButtonSave, {150, 200, 48, 48}},
        {TextTools, {8, 274, 70, 24}},          {ComboTools, {78, 272, 124, 24}},
        {TextToolName, {8, 310, 194, 24}},      {TextToolVersion, {8, 336, 194, 24}},
        {TextToolAuthor, {8, 362, 194, 24}},    {ButtonProcess, {8, 390, 48, 48}},
        {ButtonStop, {60, 390, 48, 48}},        {ButtonSettings, {154, 390, 48, 48}},
        {ProgressTool, {8, 444, 194, 22}},
    };
    // These follow the right and bottom edges. The preview is W - 232 by H - 52, so at 1920 × 1080
    // it is 1688 × 1028 from (208, 28); the vertical bar then starts at 208 + 1688 = 1896 and the
    // horizontal one at 28 + 1028 = 1056. Any size other than 1920 × 1080 gets the 1024 × 700
    // numbers, so a third size needs its own branch.
    std::vector<Expected> moving;
    if (W == 1920 && H == 1080) {
        moving = {
            {ImageBackground, {0, 0, 1920, 1080}},    {ButtonClose, {1896, 2, 22, 22}},
            {ButtonMaximize, {1872, 2, 22, 22}},      {ButtonRestore, {1872, 2, 22, 22}},
            {ButtonMinimize, {1848, 2, 22, 22}},      {CanvasPreview, {208, 28, 1688, 1028}},
            {ScrollVertical, {1896, 28, 22, 1028}},   {ScrollHorizontal, {208, 1056, 1688, 22}},
            {ButtonCenterView, {1896, 1056, 22, 22}},
        };
    } else {  // 1024 × 700: PW 792, PH 648
        moving = {
            {ImageBackground, {0, 0, 1024, 700}},    {ButtonClose, {1000, 2, 22, 22}},
            {ButtonMaximize, {976, 2, 22, 22}},      {ButtonRestore, {976, 2, 22, 22}},
            {ButtonMinimize, {952, 2, 22, 22}},      {CanvasPreview, {208, 28, 792, 648}},
            {ScrollVertical, {1000, 28, 22, 648}},   {ScrollHorizontal, {208, 676, 792, 22}},
            {ButtonCenterView, {1000, 676, 22, 22}},
        };
    }
    // The moving controls go first because the table test compares by position, and they precede
    // the left column in creation order.
    moving.insert(moving.end(), fixed.begin(), fixed.end());
    return moving;
}

TEST(ControlLayout, TableIsInCreationOrderWithItsPlaces) {
    for (const auto& [W, H] : {std::pair{1920, 1080}, std::pair{1024, 700}}) {
        const auto places = MainWindowControlPlaces(W, H);
        const auto expected = expectedPlaces(W, H);
        // Has to stop the test on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(places.size(), expected.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].id, expected[i].id) << "position " << i;
            EXPECT_EQ(QRect(places[i].x, places[i].y, places[i].width, places[i].height),
                      expected[i].place)
                << "control " << places[i].id << " at " << W << "x" << H;
        }
    }
}

TEST(ControlLayout, NormalRectangleIsSixtyPercentCentredAndNeverCutsAControl) {
    // 0.6 × 1920 = 1152 and 0.6 × 1080 = 648; half of what remains on each axis gives the corner
    // (384, 216).
    const WindowRect fullHd = NormalWindowRect(1920, 1080);
    EXPECT_EQ(QRect(fullHd.x, fullHd.y, fullHd.width, fullHd.height), QRect(384, 216, 1152, 648));
    // 0.6 × 1366 = 819.6 rounds up; 0.6 × 768 = 460.8 would cut the lowest labels (they end
    // at y = 560), so the height is the minimum; the rest is integer division.
    const WindowRect laptop = NormalWindowRect(1366, 768);
    EXPECT_EQ(QRect(laptop.x, laptop.y, laptop.width, laptop.height), QRect(273, 100, 820, 568));
    // Here both minimums apply: 0.6 × 1024 = 614.4 is below 640 and 460.8 is below 568, which
    // leaves (1024 - 640) / 2 = 192 and (768 - 568) / 2 = 100.
    const WindowRect small = NormalWindowRect(1024, 768);
    EXPECT_EQ(QRect(small.x, small.y, small.width, small.height), QRect(192, 100, 640, 568));
    // 0.6 × 2000 = 1200 exactly; a display smaller than the minimum caps it.
    const WindowRect odd = NormalWindowRect(2000, 5);
    EXPECT_EQ(QRect(odd.x, odd.y, odd.width, odd.height), QRect(400, 0, 1200, 5));
}

class MainWindowLayoutTest : public MainWindowFixture {};

TEST_F(MainWindowLayoutTest, EveryControlSitsAtItsPlaceForTwoClientSizes) {
    Build(1920, 1080);
    // Going back to the first size shows that a relayout depends on the current client size alone
    // and not on the layout before it.
    for (const auto& [W, H] :
         {std::pair{1920, 1080}, std::pair{1024, 700}, std::pair{1920, 1080}}) {
        Relayout(W, H);
        EXPECT_EQ(window_->windowWidth(), W);
        EXPECT_EQ(window_->previewWidth(), W - 232);
        EXPECT_EQ(window_->previewHeight(), H - 52);
        for (const Expected& expected : expectedPlaces(W, H)) {
            QWidget* control = window_->control(expected.id);
            ASSERT_NE(control, nullptr) << expected.id;
            EXPECT_EQ(control->geometry(), expected.place)
                << "control " << expected.id << " at " << W << "x" << H;
        }
        // The drawing surface is 4 pixels smaller than the canvas control each way: 1684 × 1024
        // inside 1688 × 1028.
        EXPECT_EQ(window_->canvas(CanvasPreview)->surface().size(), QSize(W - 232 - 4, H - 52 - 4));
        // The fixture put a 32 × 32 picture in this slot, so a relayout must have replaced it with
        // one of the client size.
        EXPECT_EQ(pictures_.at(SlotBackground).size(), QSize(W, H));
    }
}

TEST_F(MainWindowLayoutTest, ControlsStartInTheirStatesWithTheirTexts) {
    Build(1280, 800);
    const auto enabled = [&](ControlId id) { return window_->control(id)->isEnabled(); };
    EXPECT_FALSE(enabled(ImageBackground));
    EXPECT_TRUE(enabled(ButtonClose));
    // Maximise and restore occupy the same rectangle, so just one of them may show. isHidden()
    // reads the control's own state, whereas isVisible() would also depend on its parents being on
    // screen.
    EXPECT_TRUE(window_->control(ButtonMaximize)->isHidden());
    EXPECT_FALSE(window_->control(ButtonRestore)->isHidden());
    EXPECT_TRUE(enabled(ButtonMinimize));
    EXPECT_TRUE(enabled(CanvasPreview));
    EXPECT_FALSE(enabled(ScrollVertical));
    EXPECT_FALSE(enabled(ScrollHorizontal));
    EXPECT_FALSE(enabled(ButtonCenterView));
    EXPECT_TRUE(enabled(CanvasThumbnail));
    EXPECT_TRUE(enabled(ButtonOpen));
    EXPECT_FALSE(enabled(ButtonSave));
    EXPECT_TRUE(enabled(ComboTools));
    EXPECT_FALSE(enabled(ButtonProcess));
    EXPECT_FALSE(enabled(ButtonStop));
    EXPECT_FALSE(enabled(ButtonSettings));

    // The accented texts are split after \xA9 because a hex escape swallows every hex digit that
    // follows, and the "d" of the next letters is one.
    const std::pair<ControlId, const char*> tips[] = {
        {ButtonClose, "Fermer"},
        {ButtonMaximize, "Agrandir"},
        {ButtonRestore, "Restorer"},
        {ButtonMinimize,
         "R\xC3\xA9"
         "duire"},
        {ButtonCenterView, "Centrer"},
        {ButtonOpen, "Ouvrir"},
        {ButtonSave, "Enregistrer"},
        {ButtonProcess,
         "Proc\xC3\xA9"
         "der"},
        {ButtonStop, "Annuler"},
        {ButtonSettings, "Configurer l'outil"},
    };
    for (const auto& [id, tip] : tips) {
        EXPECT_EQ(window_->control(id)->toolTip(), QString::fromUtf8(tip)) << id;
    }

    const std::pair<ControlId, const char*> labels[] = {
        {TextImageFilename, "Image : "},  {TextImageDimensions, "Dimensions : "},
        {TextZoom, "Zoom : 100%"},        {TextTools, "Outils : "},
        {TextToolName, "Nom : ..."},      {TextToolVersion, "Version : ..."},
        {TextToolAuthor, "Auteur : ..."},
    };
    for (const auto& [id, text] : labels) {
        EXPECT_EQ(window_->label(id)->text(), QString::fromUtf8(text)) << id;
        EXPECT_EQ(window_->label(id)->font(), fonts_.font(0)) << id;
        EXPECT_TRUE(window_->label(id)->wordWrap());
    }

    for (const QScrollBar* bar :
         {window_->scrollBar(ScrollVertical), window_->scrollBar(ScrollHorizontal)}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->pageStep(), 1);
        EXPECT_EQ(bar->value(), 0);
    }
    EXPECT_EQ(window_->scrollBar(ScrollVertical)->orientation(), Qt::Vertical);
    EXPECT_EQ(window_->progressTool()->minimum(), 0);
    EXPECT_EQ(window_->progressTool()->maximum(), 100);
    EXPECT_EQ(window_->progressTool()->value(), 0);
    EXPECT_FALSE(window_->comboTools()->isEditable());
    // The centre button draws its symbol as text, in a different font from the labels and the tool
    // list.
    EXPECT_EQ(window_->buttonCenterView()->font(), fonts_.font(1));
    EXPECT_EQ(window_->buttonCenterView()->text(), fonts_.centreSymbol());
    EXPECT_EQ(window_->comboTools()->font(), fonts_.font(0));
    EXPECT_EQ(window_->imageButton(ButtonOpen)->picture(), pictures_.at(SlotOpen));
    EXPECT_EQ(window_->imageButton(ButtonClose)->picture(), pictures_.at(SlotClose));

    EXPECT_EQ(window_->window().windowTitle(), QStringLiteral("Tavrel"));
    EXPECT_TRUE(window_->window().windowFlags() & Qt::FramelessWindowHint);
    // The rectangle given to Open is kept, although the fixture has since resized the client area
    // to 1280 × 800.
    EXPECT_EQ(window_->normalRect(), QRect(10, 20, 640, 480));
}

TEST_F(MainWindowLayoutTest, TabVisitsTheFocusableControlsInCreationOrder) {
    Build(1024, 700);
    window_->window().show();
    // Keyboard focus belongs to the active window; without one, focusWidget() could be null and
    // the key clicks below would have no target.
    QApplication::setActiveWindow(&window_->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_->window()));
    window_->control(ButtonClose)->setFocus();
    // Enabled, shown and focusable: the buttons, the preview canvas, the tool list.
    const ControlId order[] = {ButtonClose, ButtonRestore, ButtonMinimize, CanvasPreview,
                               ButtonOpen,  ComboTools,    ButtonClose};
    // Starts at 1 because order[0] already has the focus. The closing ButtonClose entry checks
    // that Tab wraps from the last control to the first; disabled controls and the hidden maximise
    // button are passed over.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), window_->control(order[i])) << "step " << i;
    }
    // Continues from ButtonClose, where the forward loop ended, so the first Backtab must wrap to
    // ComboTools, order[5], and the last one returns to order[0].
    for (std::size_t i = std::size(order) - 1; i > 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), window_->control(order[i - 1])) << "back " << i;
    }
}

}  // namespace
}  // namespace tavrel
